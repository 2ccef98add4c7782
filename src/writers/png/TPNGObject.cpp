/*
 * Builds a PNG object's chunk list from a bitmap and writes it out. AssignBitmap puts the header
 * chunk first, because HeaderChunk looks only at item 0, which the palette and transparency chunks
 * read when they fill or write their data. WriteToStream then sends the signature and asks each
 * chunk in list order to write itself.
 */
#include "writers/png/TPNGObject.h"

#include "common/OutputFile.h"
#include "image/Bitmap.h"
#include "writers/png/EPNGHeaderNotPresent.h"
#include "writers/png/TChunkIDAT.h"
#include "writers/png/TChunkIEND.h"
#include "writers/png/TChunkIHDR.h"
#include "writers/png/TChunkPLTE.h"
#include "writers/png/TChunktRNS.h"

namespace velnor {

namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::int32_t kSmallestIdatLimit = 65535;

}  // namespace

TPNGObject::TPNGObject() : ChunkList(this) {}

TPNGObject::~TPNGObject() { ClearChunks(); }

void TPNGObject::AssignBitmap(const Bitmap& bitmap,
                              std::optional<std::uint32_t> transparentColour) {
  ClearChunks();
  auto& header = ChunkList.AddChunk<TChunkIHDR>();
  const int depth = bitmap.Depth();
  const bool indexed = depth == 1 || depth == 4 || depth == 8;
  TChunkPLTE* palette = indexed ? &ChunkList.AddChunk<TChunkPLTE>() : nullptr;
  TChunktRNS* transparency = transparentColour ? &ChunkList.AddChunk<TChunktRNS>() : nullptr;
  ChunkList.AddChunk<TChunkIDAT>();
  ChunkList.AddChunk<TChunkIEND>();

  header.ReadBitmapPixels(bitmap);
  // For example, bit depth 4 gives 16 palette entries.
  if (palette != nullptr) palette->EntryCount = std::int32_t{1} << header.BitDepth;
  // This must follow ReadBitmapPixels: the key depends on the header's colour type and colour
  // table. The mask keeps only the low 24 bits, so 0xFF112233 becomes 0x112233.
  if (transparency != nullptr) transparency->SetTransparentColour(*transparentColour & 0xFFFFFFu);
}

void TPNGObject::SetIdatLimit(std::int32_t value) {
  // For example, 1000 becomes 65535, while 100000 stays 100000.
  IdatLimit = value >= kSmallestIdatLimit ? value : kSmallestIdatLimit;
}

void TPNGObject::WriteToStream(ByteStream& stream) {
  // Only a header with zero width or height stops the write; with no chunks, or a first chunk of
  // another class, the signature is still written.
  if (const auto* header = ChunkList.ItemAs<TChunkIHDR>(0);
      header != nullptr && (header->Width == 0 || header->Height == 0)) {
    return;
  }
  stream.Write(kSignature, sizeof kSignature);
  for (std::uint32_t i = 0; i < ChunkList.Count(); ++i) {
    // Places left empty by SetCount hold no chunk and are skipped.
    if (TChunk* chunk = ChunkList.Item(i)) chunk->WriteChunk(stream);
  }
}

void TPNGObject::WriteToFile(const std::string& path) {
  OutputFile file(path);
  WriteToStream(file);
  // Commit is reached only when WriteToStream returns normally.
  file.Commit();
}

void TPNGObject::ClearChunks() { ChunkList.SetCount(0); }

TChunkIHDR& TPNGObject::HeaderChunk() const {
  auto* header = ChunkList.ItemAs<TChunkIHDR>(0);
  // Thrown when the list is empty or its first item is another chunk class.
  if (header == nullptr) throw EPNGHeaderNotPresent();
  return *header;
}

}  // namespace velnor
