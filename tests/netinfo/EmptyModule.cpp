// A loadable module without the agent's entry points.
extern "C" __attribute__((visibility("default"))) int NotAnAgent() { return 0; }
