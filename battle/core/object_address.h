// The mailbox address that the server gives an arena object. The client's own mailboxes bear
// fixed addresses, and an object made at one would take their messages: the session would miss
// the server's sync pings and quit, the network client would send nothing more. An object made at
// the player's tank's address would take the hits and deaths the server sends that tank, and one
// made at 0 would take nothing at all.
#pragma once

#include <cstdint>

// True when an arena object may bear `address`; false, with the log line "KIND 0xADDRESS
// refused: the address of OWNER", when it is one of the client's fixed mailboxes, the player's
// tank's (`playerTank`, 0 while there is none) or 0, at which no mailbox receives. `kind` names
// the object ("mine", "recon gun").
bool IsFreeObjectAddress(const char* kind, std::uint32_t address, std::uint32_t playerTank);
