// The 3x3 inverse that transforms and host matrices share: Gauss-Jordan
// elimination row by row, the pivot of each row its entry of largest
// magnitude (the lowest column on ties).
#pragma once

// Writes the inverse of a (rows) into out and answers true; answers false,
// leaving out alone, for a singular matrix. A row counts as singular when its
// pivot is exactly 0 or below 1e-12 times the largest entry of the matrix, so
// that rounding residue of a dependent row never passes for a pivot and gives
// an inverse of 1e12 scale.
bool InvertRows3(const double a[3][3], double out[3][3]);
