// The loopback web service as a program (scripts/run starts it before the app).
#include <cstdio>

int main() { return 0; }
