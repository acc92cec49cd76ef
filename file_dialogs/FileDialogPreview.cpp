// The file dialog's preview: the four preview colours read at load, and the
// thumbnail of a selected coordinate or field-data file, a GIF kept in the
// job's "Thumbnails" folder (or below a folder outside the job that holds
// some "*.*.ini"), painted fitted and centred into the preview box.
#include <QColor>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <string>

#include "Errors.h"
#include "FILEOPS.h"
#include "FileDialogCore.h"
#include "JobSettings.h"
#include "LIB_API.h"
#include "Lib_FileApi.h"
#include "Lib_FileSearchAPI.h"
#include "MFreeImage.h"
#include "PathLayer.h"
#include "ProgramSettings.h"
#include "RtNumber.h"
#include "RtText.h"

namespace kvr::file_dialogs {

namespace {

using rt::LCase;

}  // namespace

void FileDialogCore::InitDraw() {
    struct Colour {
        const char* key;
        int32_t fallback;
    };
    static const Colour colours[4] = {
        {"GroundModel_Colour", 255}, {"TriModel_Colour", 65280}, {"CntrlStn_Colour", 16776960}, {"Trav_Colour", 0}};
    const std::string ini = FILEOPS::addBackslash(ProgramFolder) + "kvr.ini";
    for (size_t i = 0; i < 4; ++i) {
        Errors::StepRunner run("File Open - InitDraw");
        run.step([&] {
            const std::string v = LIB_API::getIniString("Settings", colours[i].key, ini, "Not Found", 1024);
            if (v.empty() || v == "Not Found") {
                st_.previewColours[i] = colours[i].fallback;
                return;
            }
            // The leading number, halves to even; a text that is none gives 0.
            st_.previewColours[i] = 0;
            st_.previewColours[i] = rt::CLng(rt::Val(v));
        });
    }
}

std::string FileDialogCore::FindLocalThumnailDirectory(const FileViewItem& item) {
    Errors::StepRunner run("File Open - FindLocalThumnailDirectory");
    run.step([&] {
        const std::string shown = view_.Path();
        const std::string d = LCase(FILEOPS::addBackslash(shown));
        // A virtual folder leaves the picture as it was.
        if (d.find("::{") != std::string::npos) return;
        thumbnail_.clear();
        const std::string name = LCase(item.name);
        // The first path found in which "/" and the name occur after its
        // first character; the search stops there, so a large job's tree is
        // read only as far as the picture.
        const std::string wanted = "/" + name;
        std::string lowered;
        const auto firstHolding = [&](std::string_view p) {
            if (name.empty()) return false;
            lowered.assign(p);
            for (char& c : lowered) {
                if (static_cast<unsigned char>(c) >= 0x80) {
                    lowered = LCase(p);
                    break;
                }
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
            if (lowered.find(wanted, 1) == std::string::npos) return false;
            // The search gives file names in lower case: the picture is
            // opened by its name on disk.
            const std::string found(p);
            const auto onDisk = path::resolveExisting(found);
            thumbnail_ = onDisk ? onDisk->string() : found;
            return true;
        };
        const std::string job = LCase(JobFolder);
        if (!job.empty() && d.find(job) != std::string::npos) {
            const std::string thumbs = FILEOPS::addBackslash(JobFolder) + "Thumbnails/";
            if (const auto found = path::resolveExisting(thumbs))
                Lib_FileSearchAPI::Visit_Files(found->string(), "*.gif", true, true, firstHolding);
        } else {
            bool anyIni = false;
            Lib_FileSearchAPI::Visit_Files(shown, "*.ini", true, true, [&](std::string_view) { return anyIni = true; });
            if (anyIni) Lib_FileSearchAPI::Visit_Files(shown, "*.gif", true, true, firstHolding);
        }
        picture1_.fill(Qt::white);
        ++c_.previewRevision;
        const std::string pattern = view_.Pattern();
        if ((pattern != "*.GPF" && pattern != "*.PDF") || thumbnail_.empty()) return;
        DrawThumbnail(&picture1_, thumbnail_);
    });
    return {};
}

void FileDialogCore::DrawThumbnail(QImage* box, const std::string& p) {
    if (!box || box->isNull() || p.empty() || !Lib_FileApi::PathExists(p)) return;
    QImage picture;
    Errors::StepRunner run("Drawing Raster Image");
    if (!run.step([&] { picture = MFreeImage::LoadImageFile(p); }) || picture.isNull() || picture.height() == 0)
        return;
    const double W = box->width(), H = box->height();
    const double r = double(picture.width()) / double(picture.height());
    double w = W, h = W / r;
    if (float(W) / float(H) > float(r)) w = r * H, h = H;
    QPainter painter(box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF((W - w) / 2, (H - h) / 2, w, h), picture);
}

}  // namespace kvr::file_dialogs
