// Raster pictures, each case against the picture library called directly on
// the same file (its load, its own rescale or rotation, and one conversion of
// the result to a picture), run in rounds and compared by the median of the
// per-round ratios. The targets: loading a 10,000 x 8,000 JPEG with
// LoadImageFile and turning it 30 degrees with RotatePicture, loading it at
// half its width, and loading it or a 200 MB BMP as it is, each at most 1.1
// times its anchor; cDIB reads and writes the BMP in at most 1.5 times
// BM_BmpBytesBaseline (reading the file's bytes and writing them as the
// program writes every file).
#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "AtomicFileWriter.h"
#include "AtomicWrite.h"
#include "BenchReporting.h"
#include "BenchSupport.h"
#include "MFreeImage.h"
#include "cDIB.h"
#include "lib_GraphicLoad.h"

namespace {

namespace fs = std::filesystem;

std::string tempName(const std::string& name) {
    return (fs::temp_directory_path() / ("kvr-bench-raster-" + std::to_string(getpid()) + "-" + name)).string();
}

void writeFile(const std::string& name, const void* data, size_t size) {
    FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// An aerial-photograph-like picture: gradients with fine texture.
FIBITMAP* photo(int w, int h) {
    FIBITMAP* b = FreeImage_Allocate(w, h, 24);
    for (int y = 0; y < h; ++y) {
        BYTE* line = FreeImage_GetScanLine(b, y);
        for (int x = 0; x < w; ++x) {
            const unsigned n = unsigned(x * 7919 + y * 104729) % 31;
            line[3 * x + FI_RGBA_RED] = BYTE((x * 255 / w + n) & 0xFF);
            line[3 * x + FI_RGBA_GREEN] = BYTE((y * 255 / h + n) & 0xFF);
            line[3 * x + FI_RGBA_BLUE] = BYTE(((x + y) / 8 + n) & 0xFF);
        }
    }
    return b;
}

const std::string& jpegFile() {
    static std::string name;
    if (!name.empty()) return name;
    const int w = int(kvr::bench::size(10000, 100)), h = int(kvr::bench::size(8000, 80));
    FIBITMAP* b = photo(w, h);
    FIMEMORY* m = FreeImage_OpenMemory(nullptr, 0);
    FreeImage_SaveToMemory(FIF_JPEG, b, m, JPEG_QUALITYGOOD);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(m, &data, &size);
    name = tempName("photo.jpg");
    writeFile(name, data, size);
    FreeImage_CloseMemory(m);
    FreeImage_Unload(b);
    return name;
}

// A 24-bit BMP of about 200 MB (200 KB when tiny).
const std::string& bmpFile() {
    static std::string name;
    if (!name.empty()) return name;
    const int w = 8192, h = int(kvr::bench::size(8138, 8));
    const size_t row = size_t(w) * 3, bits = row * size_t(h);
    std::string bytes(54 + bits, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    bytes[26] = 1, bytes[28] = 24;
    put32(34, uint32_t(bits));
    for (size_t i = 54; i < bytes.size(); ++i) bytes[i] = char((i * 131) >> 3);
    name = tempName("big.bmp");
    writeFile(name, bytes.data(), bytes.size());
    return name;
}

void BM_LoadImageFileAndRotatePicture(benchmark::State& state) {
    const std::string& file = jpegFile();
    for (auto _ : state) {
        const QImage picture = MFreeImage::LoadImageFile(file);
        const QImage turned = MFreeImage::RotatePicture(picture, 30);
        if (turned.isNull()) state.SkipWithError("the picture did not turn");
        benchmark::DoNotOptimize(turned.constBits());
    }
}

void BM_LibraryLoadRotateBaseline(benchmark::State& state) {
    const std::string& file = jpegFile();
    for (auto _ : state) {
        FIBITMAP* loaded = FreeImage_Load(FIF_JPEG, file.c_str(), 0);
        FIBITMAP* turned = FreeImage_Rotate(loaded, 30, nullptr);
        const QImage picture = lib_GraphicLoad::imageFromBitmap(turned);
        benchmark::DoNotOptimize(picture.constBits());
        FreeImage_Unload(turned);
        FreeImage_Unload(loaded);
    }
}

// Loading the same JPEG at half its width (the height kept in proportion).
void BM_LoadImageFileRescaled(benchmark::State& state) {
    const std::string& file = jpegFile();
    for (auto _ : state) {
        const QImage picture = MFreeImage::LoadImageFile(file, 0, MFreeImage::Real{0.5});
        if (picture.isNull()) state.SkipWithError("the picture did not load");
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void BM_LibraryLoadRescaleBaseline(benchmark::State& state) {
    const std::string& file = jpegFile();
    for (auto _ : state) {
        FIBITMAP* loaded = FreeImage_Load(FIF_JPEG, file.c_str(), 0);
        const int w = int(FreeImage_GetWidth(loaded)), h = int(FreeImage_GetHeight(loaded));
        FIBITMAP* half = FreeImage_Rescale(loaded, w / 2, int(std::nearbyint(w / 2 / (double(w) / h))), FILTER_BOX);
        const QImage picture = lib_GraphicLoad::imageFromBitmap(half);
        benchmark::DoNotOptimize(picture.constBits());
        FreeImage_Unload(half);
        FreeImage_Unload(loaded);
    }
}

// Loading a file as it is: the JPEG (decoding dominates) and the BMP (the
// file's bytes are the picture's).
void loadAsItIs(benchmark::State& state, const std::string& file) {
    for (auto _ : state) {
        const QImage picture = MFreeImage::LoadImageFile(file);
        if (picture.isNull()) state.SkipWithError("the picture did not load");
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void libraryLoad(benchmark::State& state, const std::string& file, FREE_IMAGE_FORMAT fif) {
    for (auto _ : state) {
        FIBITMAP* loaded = FreeImage_Load(fif, file.c_str(), 0);
        const QImage picture = lib_GraphicLoad::imageFromBitmap(loaded);
        benchmark::DoNotOptimize(picture.constBits());
        FreeImage_Unload(loaded);
    }
}

void BM_LoadImageFileJpeg(benchmark::State& state) { loadAsItIs(state, jpegFile()); }
void BM_LibraryLoadJpegBaseline(benchmark::State& state) { libraryLoad(state, jpegFile(), FIF_JPEG); }
void BM_LoadImageFileBmp(benchmark::State& state) { loadAsItIs(state, bmpFile()); }
void BM_LibraryLoadBmpBaseline(benchmark::State& state) { libraryLoad(state, bmpFile(), FIF_BMP); }

void BM_DibReadAndWrite(benchmark::State& state) {
    const std::string& file = bmpFile();
    const std::string out = tempName("copy.bmp");
    for (auto _ : state) {
        raster::cDIB dib;
        if (!dib.CreateFromFile(file) || !dib.WriteToFile(out)) state.SkipWithError("the bitmap did not go through");
    }
    std::remove(out.c_str());
}

void BM_BmpBytesBaseline(benchmark::State& state) {
    const std::string& file = bmpFile();
    const std::string out = tempName("bytes.bmp");
    for (auto _ : state) {
        std::string bytes;
        kvr::io::readWholeFile(file, bytes);
        kvr::io::AtomicFileWriter writer(out, false);
        writer.write(bytes);
        writer.commit();
    }
    std::remove(out.c_str());
}

// One iteration a run; every case runs once a round.
#define RASTER_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->Iterations(1)
RASTER_BENCH(BM_LoadImageFileAndRotatePicture);
RASTER_BENCH(BM_LibraryLoadRotateBaseline);
RASTER_BENCH(BM_LoadImageFileRescaled);
RASTER_BENCH(BM_LibraryLoadRescaleBaseline);
RASTER_BENCH(BM_LoadImageFileJpeg);
RASTER_BENCH(BM_LibraryLoadJpegBaseline);
RASTER_BENCH(BM_LoadImageFileBmp);
RASTER_BENCH(BM_LibraryLoadBmpBaseline);
RASTER_BENCH(BM_DibReadAndWrite);
RASTER_BENCH(BM_BmpBytesBaseline);

struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        for (const char* n : {"photo.jpg", "big.bmp"}) fs::remove(tempName(n), ec);
    }
} cleanup;

}  // namespace

int main(int argc, char** argv) {
    kvr::bench::runInterleaved(argc, argv, 5, [] {});
    kvr::bench::printRatio("BM_LoadImageFileAndRotatePicture", "BM_LibraryLoadRotateBaseline", "<= 1.1");
    kvr::bench::printRatio("BM_LoadImageFileRescaled", "BM_LibraryLoadRescaleBaseline", "<= 1.1");
    kvr::bench::printRatio("BM_LoadImageFileJpeg", "BM_LibraryLoadJpegBaseline", "<= 1.1");
    kvr::bench::printRatio("BM_LoadImageFileBmp", "BM_LibraryLoadBmpBaseline", "<= 1.1");
    kvr::bench::printRatio("BM_DibReadAndWrite", "BM_BmpBytesBaseline", "<= 1.5");
    benchmark::Shutdown();
    return 0;
}
