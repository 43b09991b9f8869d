// On the page the renderer's calls are WebGL 2's, through OpenGL ES 3.0's header.
#pragma once
#include <GLES3/gl3.h>
