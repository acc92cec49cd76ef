#pragma once
// Windows metafiles (".wmf") drawn into a picture by libwmf: the picture
// library does not read them. The picture is drawn at 96 pixels an inch on a
// transparent background, a larger one than 1024 pixels a side smaller to fit.
#include <QImage>
#include <string>
#include <string_view>

namespace raster {

// The picture the metafile's bytes draw; a null picture when they are not a
// metafile libwmf can play (or claims records larger than itself), or when
// its size is nothing (`refusal`, when given, then receives any reason that
// names the file).
QImage drawMetafile(std::string_view bytes, const std::string& fileName, std::string* refusal = nullptr);

}  // namespace raster
