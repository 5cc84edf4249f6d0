// TglBitmapData's loads and saves by file type. They stand apart from the rest of the class so
// that the codecs, which fill and read a TglBitmapData, sit below the one place that picks among
// them.
#include <sys/stat.h>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/bmp_file.h"
#include "gl/dds_file.h"
#include "gl/jpeg_file.h"
#include "gl/png_file.h"
#include "gl/raw_file.h"
#include "gl/tga_file.h"

namespace tsq {

namespace {

// Anything but a directory counts as a file, and a stat that fails for whatever reason, such as a
// path that may not be searched, reads as not existing.
bool FileExists(const std::string& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

void TglBitmapData::LoadFromFile(const std::string& fileName) {
  // Tested first so that a missing file is reported as an EglBitmap that names it.
  if (!FileExists(fileName)) throw EglBitmap("file does not exist: " + fileName);
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(stream);
}

void TglBitmapData::LoadFromStream(TStream& stream) {
  // The first loader to return true ends the chain. One that returns false must leave the stream
  // where it found it, as LoadBmpFile does, or the next would start in the wrong place. An
  // exception, such as the one for a run-length BMP, passes straight out and no later loader is
  // tried.
  if (LoadPNG(stream) || LoadJPEG(stream) || LoadDDS(stream) || LoadTga(stream) || LoadBMP(stream) ||
      LoadRAW(stream)) {
    return;
  }
  throw EglBitmap("LoadFromStream - Couldn't load Stream. It's possible to be an unknow Streamtype.");
}

void TglBitmapData::SaveToStream(TStream& stream, TglBitmapFileType fileType) {
  switch (fileType) {
    case ftPNG: SavePNG(stream); break;
    case ftJPEG: SaveJPEG(stream); break;
    case ftDDS: SaveDDS(stream); break;
    case ftTGA: SaveTGA(stream); break;
    case ftBMP: SaveBMP(stream); break;
    case ftRAW: SaveRAW(stream); break;
    // Callers pass file types as numbers; one outside the list writes nothing and raises nothing.
    default: break;
  }
}

bool TglBitmapData::LoadPNG(TStream& stream) { return LoadPngFile(*this, stream); }
void TglBitmapData::SavePNG(TStream& stream) { SavePngFile(*this, stream); }
bool TglBitmapData::LoadJPEG(TStream& stream) { return LoadJpegFile(*this, stream); }
void TglBitmapData::SaveJPEG(TStream& stream) { SaveJpegFile(*this, stream); }
bool TglBitmapData::LoadDDS(TStream& stream) { return LoadDdsFile(*this, stream); }
void TglBitmapData::SaveDDS(TStream& stream) { SaveDdsFile(*this, stream); }
bool TglBitmapData::LoadTga(TStream& stream) { return LoadTgaFile(*this, stream); }
void TglBitmapData::SaveTGA(TStream& stream) { SaveTgaFile(*this, stream); }
bool TglBitmapData::LoadBMP(TStream& stream) { return LoadBmpFile(*this, stream); }
void TglBitmapData::SaveBMP(TStream& stream) { SaveBmpFile(*this, stream); }
bool TglBitmapData::LoadRAW(TStream& stream) { return LoadRawFile(*this, stream); }
void TglBitmapData::SaveRAW(TStream& stream) { SaveRawFile(*this, stream); }

}  // namespace tsq
