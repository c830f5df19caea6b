#include "platform/qt/qt_settings_store.h"

#include <QStringList>
#include <QVariant>

#include "platform/qt/qt_text.h"

namespace moz {

namespace {

const QString kName = QStringLiteral("Mozaret");

QString KeyPath(const std::string& key) { return QStringLiteral("Settings/") + ToQt(key); }

}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kName, kName)) {}

QtSettingsStore::QtSettingsStore(const QString& config_folder)
    : settings_(std::make_unique<QSettings>(config_folder + "/" + kName + "/" + kName + ".conf",
                                            QSettings::IniFormat)) {}

std::string QtSettingsStore::Get(const std::string& key, const std::string& fallback) {
  const QVariant value = settings_->value(KeyPath(key));
  if (!value.isValid()) return fallback;
  // An INI line edited by hand to hold commas reads back as a list; the text is what was typed.
  if (value.typeId() == QMetaType::QStringList) return FromQt(value.toStringList().join(','));
  return FromQt(value.toString());
}

void QtSettingsStore::Set(const std::string& key, const std::string& value) {
  settings_->setValue(KeyPath(key), ToQt(value));
  settings_->sync();
}

}  // namespace moz
