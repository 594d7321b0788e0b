// The toolkit's recording canvas, built into this test program too.
#include "lumo/core/recording_canvas.cpp"
