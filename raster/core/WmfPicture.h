#pragma once
// Windows metafiles (".wmf") drawn into a picture by libwmf: the picture
// library does not read them. The picture is drawn at 96 pixels an inch on a
// transparent background.
#include <QImage>
#include <string>
#include <string_view>

namespace raster {

// The picture the metafile's bytes draw; a null picture when they are not a
// metafile libwmf can play, or when its size is nothing or beyond the
// picture limits (then `refusal`, when given, receives the reason naming
// `fileName`).
QImage drawMetafile(std::string_view bytes, const std::string& fileName, std::string* refusal = nullptr);

}  // namespace raster
