// The one translation unit that compiles stb_truetype (libstb-dev's header), so its pixels come
// from the same code in every build.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
