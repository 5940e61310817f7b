/*
 * Start-up registers the software drawers and the device link, then builds the math tables and
 * returns that result; shutdown frees closed devices first.
 */
#include "engine/startup.h"

#include "engine/core/math_tables_internal.h"
#include "engine/display/direct3d_block_internal.h"
#include "engine/display/render_device_internal.h"
#include "engine/raster/software_drawers_internal.h"

std::int32_t r3xInit() {
  _r3xRegisterSoftwareDrawers();
  _r3xRegisterDeviceLink();
  return _r3xInitMathTables();
}

std::int32_t r3xShutdown() {
  _r3xFreeClosedDevices();
  _r3xFreeMathTables();
  return 0;
}
