#pragma once
// The per-user settings store on QSettings: INI format, organisation and application "Mozaret",
// every key in the group "Settings" (so ~/.config/Mozaret/Mozaret.conf for the user).

#include <QSettings>
#include <QString>
#include <memory>

#include "platform/services.h"

namespace moz {

class QtSettingsStore : public SettingsStore {
 public:
  // The user's own store.
  QtSettingsStore();
  // The store kept under `config_folder` as if it were the user's config folder; tests use a
  // temporary folder so the real store is never touched.
  explicit QtSettingsStore(const QString& config_folder);

  std::string Get(const std::string& key, const std::string& fallback) override;
  // Written through at once, so nothing is lost if the program ends abruptly afterwards.
  void Set(const std::string& key, const std::string& value) override;

  QString FilePath() const { return settings_->fileName(); }

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace moz
