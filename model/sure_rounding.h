// Where long double is a software type (128 bits in WebAssembly), its arithmetic costs tens of
// times that of double. The model's steps compute each stored float in long double; most of them
// can be had from double instead, with no change in any result: when the double value and the
// bound of its error leave no float rounding boundary between them, the long double value lies
// in the same interval and rounds to the same float. Only the rare value next to a boundary is
// computed again in long double.
#pragma once

// On where long double is emulated in software; tests switch it on to prove it changes nothing.
extern bool uptakeDoubleFirst;
// How many values double could not settle and long double computed again (tests).
extern unsigned long uptakeLongDoubleRetries;

// Rounds x to the float that every value within tolerance of it rounds to; false when the
// interval holds a rounding boundary or zero, or x or the tolerance is not finite.
bool round_surely(double x, double tolerance, float& rounded);

// The tolerance of a value computed in double through at most a few dozen roundings, each of
// whose terms is at most `size` in magnitude; it covers long double's own error too.
double rounding_tolerance(double size);
