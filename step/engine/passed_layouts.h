#pragma once
// What the type checks of reference lists remember of the layouts that
// passed them (aggregates.cpp). A layout number names its layout until the
// layout is forgotten or the registry starts again and gives the numbers out
// anew; the layouts' registry then forgets what was remembered.

namespace ifc::detail {

void ForgetPassedLayouts();

}  // namespace ifc::detail
