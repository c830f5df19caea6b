/*
 * Answers every platform service without any user interaction and keeps what happened for
 * inspection: messages in call order, settings in a map, and the net busy count. The random
 * generator is a default-seeded std::mt19937, so Random repeats the same sequence until SeedRandom
 * draws a seed from std::random_device.
 */
#pragma once
// Services for running the core without windows (the command-line packer, benchmarks, core
// tests): message boxes are kept in order instead of shown, dialogs are cancelled, settings
// live in memory.

#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/services.h"

namespace moz {

class MemorySettings : public SettingsStore {
 public:
  std::string Get(const std::string& key, const std::string& fallback) override {
    const auto it = values_.find(key);
    // An absent key gives the fallback, and reading never stores anything.
    return it == values_.end() ? fallback : it->second;
  }
  void Set(const std::string& key, const std::string& value) override { values_[key] = value; }
  const std::map<std::string, std::string>& values() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

struct RecordedMessage {
  std::string text;
  int style = 0;
  std::string title;
};

class HeadlessServices : public Services {
 public:
  int MessageBox(const std::string& text, int style, const std::string& title) override {
    messages_.push_back({text, style, title});
    // OK and exclamation boxes answer OK; every other style answers cancel, as if the user
    // declined.
    return style == kMsgOk || style == kMsgExclamation ? kAnswerOk : kAnswerCancel;
  }
  std::vector<std::string> OpenFiles(const FileDialogRequest&) override { return {}; }
  std::string SaveFile(const FileDialogRequest&) override { return {}; }
  // The colour dialog hands back the colour it was given.
  Colour ChooseColour(Colour initial) override { return initial; }
  SettingsStore& Settings() override { return settings_; }
  bool PreviousInstance() override { return false; }
  ScreenMetrics Screen() override { return {}; }
  // Each true adds one and each false takes one away, so balanced calls bring busy_depth back to
  // zero.
  void SetBusy(bool busy) override { busy_depth_ += busy ? 1 : -1; }
  void SeedRandom() override { random_.seed(std::random_device{}()); }
  // Each value is drawn from [0, 1).
  double Random() override { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  void ShowHelp(const std::string&) override {}

  const std::vector<RecordedMessage>& messages() const { return messages_; }
  int busy_depth() const { return busy_depth_; }

 private:
  std::vector<RecordedMessage> messages_;
  MemorySettings settings_;
  std::mt19937 random_;
  int busy_depth_ = 0;
};

}  // namespace moz
