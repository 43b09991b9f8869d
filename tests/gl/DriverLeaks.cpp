// Mesa's software rasteriser keeps some of its own allocations past exit; the leak checker is told
// to look away from the driver's libraries only, so leaks of the game and the renderer still fail.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libGLX_mesa.so\n";
}
