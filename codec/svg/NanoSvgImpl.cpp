// The one translation unit that holds nanosvg's parser and rasteriser.
#include <cstdio>
#include <cstring>
#include <cmath>
#include <cstdlib>

#define NANOSVG_IMPLEMENTATION
#include <nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvgrast.h>
