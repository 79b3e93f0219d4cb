// Entry points of the module. The exports are filled in with the frame.
extern "C" {
__attribute__((visibility("default"))) void LibExit() {}
}
