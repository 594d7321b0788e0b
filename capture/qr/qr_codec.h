#pragma once
// QR codes: the modules of a text's code (byte mode, medium error correction) and the payload of a code
// found in a captured image. Any thread.

#include <cstddef>
#include <string>
#include <string_view>

#include <qrcodegen.hpp>

#include "capture/image/image_buffer.h"

namespace quorv {

// Most bytes of text a QR code window shows.
inline constexpr std::size_t kQrTextLimit = 512;

// The first kQrTextLimit bytes or fewer, never ending inside a UTF-8 character.
std::string CutQrText(std::string_view text);

// One byte-mode segment, error correction MEDIUM, versions 1 to 40, automatic mask, no raised level.
// Throws qrcodegen::data_too_long for text beyond a version-40 code (never for kQrTextLimit bytes).
qrcodegen::QrCode EncodeQrModules(const std::string& text);

// The payload of the first code read (UTF-8; Kanji and Shift-JIS payloads converted), or "" when no
// code was read or the image is invalid. The colours are read with straight alpha, the alpha ignored. A grey pass, then an inverted one for light codes on a
// dark ground; a code that does not decode is tried mirrored. Throws std::runtime_error only when the
// decoder cannot be allocated.
std::string DecodeQrCode(const PixelImage& image);

// Shift-JIS (code page 932) bytes as UTF-8; ill-formed bytes become U+FFFD or are dropped.
std::string ShiftJisToUtf8(std::string_view bytes);

}  // namespace quorv
