#pragma once
// A settings store in memory that logs every read and write in order, so a test can tell what
// was read or written and in which order, or that the store was not touched at all.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"

namespace moz::test {

class MemorySettingsStore : public SettingsStore {
 public:
  struct Access {
    bool write = false;
    std::string key;
    std::string value;  // the text written, or the fallback a read asked with

    friend bool operator==(const Access&, const Access&) = default;
  };

  std::string Get(const std::string& key, const std::string& fallback) override;
  void Set(const std::string& key, const std::string& value) override;

  // Puts a value in place without logging it, as an earlier run of the program would have.
  void Preset(const std::string& key, const std::string& value) { values_[key] = value; }
  std::optional<std::string> Value(const std::string& key) const;
  const std::map<std::string, std::string>& Values() const { return values_; }

  const std::vector<Access>& Log() const { return log_; }
  std::vector<std::string> KeysRead() const;
  // Key and text of every write, in order.
  std::vector<std::pair<std::string, std::string>> Writes() const;
  void ClearLog() { log_.clear(); }

 private:
  std::map<std::string, std::string> values_;
  std::vector<Access> log_;
};

}  // namespace moz::test
