// The mailbox address that the server gives an arena object. The newest mailbox of an address
// takes what is posted there, so an object made where another mailbox lives would take that
// mailbox's messages. At one of the client's fixed mailboxes the session would miss the server's
// sync pings and quit, the network client would send nothing more; at the player's tank's address
// the object would take the hits and deaths the server sends that tank; at a live object of
// another kind it would take that object's orders (a tower the server destroys would keep
// firing); at 0 it would take nothing at all. At an object of its own kind it is made as the
// kind's record always makes it: the player's tank's own record replaces that tank. The player's
// tank's record at a remote tank's id is made too, and ends that tank: the player's game cannot
// do without its tank, and the server names that id the player's.
#pragma once

#include <cstdint>

// True when an arena object of `kind` may bear `address`; false, with the log line "KIND
// 0xADDRESS refused: the address of OWNER", when it is one of the client's fixed mailboxes, 0, at
// which no mailbox receives, or borne by the player's tank or a live object of another kind than
// `kind` (but for a live remote tank's, which the player's tank may take). `kind` names the object
// as the kinds' creating records do ("mine", "recon gun", "tank", "player tank").
bool IsFreeObjectAddress(const char* kind, std::uint32_t address);
