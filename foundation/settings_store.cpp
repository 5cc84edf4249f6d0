#include "foundation/settings_store.h"

namespace tsq {

void TutlSettings::AddBlock(const std::string& name, std::unique_ptr<TBlockData> block) {
  blocks_.Add(name, block.get());
  block.release();
}

namespace {

// Created during start-up and freed during shutdown; the pointer is cleared when it goes.
struct SettingsHolder {
  TutlSettings* settings = new TutlSettings();
  ~SettingsHolder() {
    delete settings;
    settings = nullptr;
  }
} settingsHolder;

}  // namespace

TutlSettings* Settings() { return settingsHolder.settings; }

}  // namespace tsq
