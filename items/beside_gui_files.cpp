/*
 * Runs the wrapped reader's or writer's call through RunBesideGui; capturing by reference works
 * because the calling frame waits until it is done.
 */
#include "items/beside_gui_files.h"

#include "foundation/wait_serving_gui.h"

namespace tsq {

bool TBesideGuiFileReader::LoadStream(const std::string& name, TStream& stream) {
  bool found = false;
  RunBesideGui([&] { found = reader_.LoadStream(name, stream); });
  return found;
}

void TBesideGuiFileWriter::SaveStream(const std::string& name, TStream& stream) {
  RunBesideGui([&] { writer_.SaveStream(name, stream); });
}

}  // namespace tsq
