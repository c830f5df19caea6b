/*
 * Get and Set each append one Access to the log before touching the map, so the log keeps reads
 * and writes in call order. KeysRead and Writes filter that log, while Value reads the map without
 * logging.
 */
#include "support/memory_settings_store.h"

namespace moz::test {

std::string MemorySettingsStore::Get(const std::string& key, const std::string& fallback) {
  // A read is logged with the fallback it asked with, even when the key already holds a value.
  log_.push_back({false, key, fallback});
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void MemorySettingsStore::Set(const std::string& key, const std::string& value) {
  log_.push_back({true, key, value});
  values_[key] = value;
}

std::optional<std::string> MemorySettingsStore::Value(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> MemorySettingsStore::KeysRead() const {
  std::vector<std::string> keys;
  for (const Access& access : log_) {
    if (!access.write) keys.push_back(access.key);
  }
  return keys;
}

std::vector<std::pair<std::string, std::string>> MemorySettingsStore::Writes() const {
  std::vector<std::pair<std::string, std::string>> writes;
  for (const Access& access : log_) {
    if (access.write) writes.emplace_back(access.key, access.value);
  }
  return writes;
}

}  // namespace moz::test
