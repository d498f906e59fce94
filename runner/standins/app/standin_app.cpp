// A stand-in for the application library: the stand-in engine loads it from the path the engine
// project names and records where it came from.
extern "C" __declspec(dllexport) int felthaven_standin_app_marker()
{
    return 1;
}
