// The hooks that hand JPEG pictures to the system's imaging component where
// one exists. JPEG pictures are decoded with libjpeg here
// (handwriting/jpeg_decoder.cpp), so there is nothing to register.
#pragma once

namespace glyphtide {

inline void InstallWicJpegClass() {}
inline void RemoveWicJpegClass() {}

}  // namespace glyphtide
