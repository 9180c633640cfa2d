#pragma once
// OpenGL 3.3 core entry points. Mesa's libOpenGL exports them all, so no loader is needed; a
// phone build would include <GLES3/gl3.h> here instead, and the code uses only what both have.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
