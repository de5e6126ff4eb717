// The numbers the whole geometry compares against, named once. Many tests hit
// these exact boundaries, so no code writes one of them as a literal; which
// comparisons are strict is said where each is used.
#pragma once

#include <cstdint>

// Lengths that count as zero, divisors, equality of coordinates, the guards of
// inverse transforms and normalising.
inline constexpr double FineTolerance = 1e-12;
// Angles and angle arguments that count as zero, coordinates that count as
// lying in a plane, minimum extents.
inline constexpr double CoarseTolerance = 0.00001;
// The square of FineTolerance: the guard of summed area vectors.
inline constexpr double kAreaVectorTolerance = 1e-24;
// Twice the coarse tolerance: the radius check of the circle fits, the box test
// of faces that cannot touch, merged outline points and the collinear band.
inline constexpr double CircleFitTolerance = 2 * CoarseTolerance;
inline constexpr double kDisjointBoxTolerance = 2 * CoarseTolerance;
inline constexpr double kOutlineMergeTolerance = 2 * CoarseTolerance;
inline constexpr double kCollinearBandTolerance = 2 * CoarseTolerance;
// 2^-23, the float epsilon: arc angles that count as zero, the component test
// of the intersection of two lines in space, limits of cosines.
inline constexpr double kFloatEpsilon = 1.1920928955078125e-07;
// The smallest normal float: turning values that count as equal.
inline constexpr double kFloatMin = 1.1754943508222875e-38;

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// The factors between host units (metres, square and cubic metres, radians) and
// the IFC units of a file or a save.
inline constexpr double kMetreFactor = 1.0;
inline constexpr double kMillimetreFactor = 1000.0;
inline constexpr double kInchFactor = 39.370078740157;
inline constexpr double kSquareFootFactor = 10.76391041670956848;
inline constexpr double kCubicFootFactor = 35.314666721487833218;
inline constexpr double kDegreeFactor = kDegreesPerRadian;
inline constexpr double kRadianFactor = 1.0;

// Planar faces: edges shorter than this and slopes below this do not count.
inline constexpr double kPlanarEdgeLength = 0.1;
inline constexpr double kPlanarSlope = 0.1;
// Three degrees from the vertical, as the host computes it.
inline constexpr double kVerticalAngle = kPi * 3 * 0.005555555555555556;
// One degree: a roof edge steeper than vertical less this is near vertical.
inline constexpr double kNearVerticalRoofAngle = kPi * 0.005555555555555556;
// Convex pieces of a smaller area are slivers and are dropped (twice the
// area is compared). Pieces of a tenth of a square metre are real parts of
// small openings and are kept.
inline constexpr double kMinConvexPieceArea = CoarseTolerance;
// Circle recognition: the least number of polygon points, of face-loop
// entries (one more with a closing repeat), and the relative spread of edge
// lengths.
inline constexpr int32_t kCircleFitMinPoints = 10;
inline constexpr int32_t kCircleLoopMinEntries = 8;
inline constexpr double kCircleEdgeSpread = 0.1;
// Scales of mapped items outside these bounds count as 1.
inline constexpr double kMinItemScale = 0.00001;
inline constexpr double kMaxItemScale = 100000.0;
// Extrusion depths outside [kMinDepth, kMaxDepth) are reported.
inline constexpr double kMinDepth = 0.00001;
inline constexpr double kMaxDepth = 1e20;

// Depth and size limits.
inline constexpr int32_t kMaxPlacementDepth = 100;
inline constexpr int32_t kMaxPlacementFrames = 10000;
inline constexpr int32_t kMaxCurveNesting = 20;
inline constexpr int32_t kMaxClippingDepth = 200;
inline constexpr int32_t kMaxNodeEdges = 16;
inline constexpr int32_t kPointHashChains = 256;
inline constexpr int32_t kMaxLibPartParameters = 1000;
inline constexpr int32_t kIfcsSectionBytes = 511;
inline constexpr int32_t kLibPartFileNameChars = 254;
inline constexpr int32_t kScriptChunkChars = 3000;
// Ten degrees: the step of the points that replace an arc.
inline constexpr double kArcPointStep = 0.17453292519943295;

// Space boundaries: the angle between facing normals, the front and back
// distances (the default object's), the box tolerance's extra and clamps.
inline constexpr double kSpaceFaceAngle = kPi / 16;
inline constexpr double kSpaceFrontBack = 0.01;
inline constexpr double kSpaceDefaultObjectFrontBack = 0.00002;
inline constexpr double kSpaceBoxExtra = 2 * CoarseTolerance;

// Script numbers are written "%*.*f" with this width and precision; the
// parameters of extruded library parts with "%f".
inline constexpr int32_t kScriptNumberWidth = 1;
inline constexpr int32_t kScriptNumberDecimals = 15;
// Wall-hole coordinates are rounded half away from zero to this step.
inline constexpr double kWallHoleRounding = 0.00001;
