/*
 * Stores the one registered device-link table: the setter replaces it, the getter returns it.
 */
#include "engine/core/device_link_internal.h"

namespace {

const R3xDeviceLink* gDeviceLink = nullptr;

}  // namespace

void _r3xSetDeviceLink(const R3xDeviceLink* link) { gDeviceLink = link; }

const R3xDeviceLink* _r3xGetDeviceLink() { return gDeviceLink; }
