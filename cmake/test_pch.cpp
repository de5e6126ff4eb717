// The program that carries the precompiled header of the test programs; it
// holds no test.
