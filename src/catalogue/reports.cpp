/*
 * Builds every refusal and failure text and shows it as one exclamation message box through
 * Services. Save failures and refused outputs share one sentence and one title, and differ only in
 * the reason in parentheses. The errno values are grouped into a few reasons in the user's words.
 */
#include "catalogue/reports.h"

#include <cerrno>

#include "platform/picture_limits.h"
#include "platform/save_set.h"

namespace moz {

namespace {

// Why a file could not be written, in the user's words.
std::string WriteFailureText(int error) {
  // Related errno values share one text; any value not listed gets the general write-failure text.
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "ディスクの空きが足りません";
    case EACCES:
    case EPERM:
    case EROFS: return "書き込みが許可されていません";
    case ENOENT:
    case ENOTDIR: return "フォルダがありません";
    case EISDIR:
    case EINVAL: return "通常のファイルではありません";
    case EEXIST: return "同じ保存のほかのファイルと同じファイルです";
    default: return "書き込みに失敗しました";
  }
}

}  // namespace

void ReportOutOfMemory(Services& services) {
  services.MessageBox("メモリが足りないため、この操作はできません。何も変更していません！", kMsgExclamation, "メモリ不足エラー");
}

void ReportSheetTooLarge(Services& services, int64_t width, int64_t height, const std::string& outcome) {
  // The message gives the size asked for and both limits, a side limit and a total pixel limit,
  // taken from picture_limits.
  services.MessageBox("シートの大きさが " + std::to_string(width) + " x " + std::to_string(height) +
                          " ピクセルになり、上限（幅・高さとも " + std::to_string(kSheetMaxSide) + "、合計 " +
                          std::to_string(kSheetMaxPixels) + " ピクセル）を超えるため、" + outcome + "！",
                      kMsgExclamation, "シートサイズエラー");
}

void ReportUnreadablePictures(Services& services, const std::vector<std::string>& files, const std::string& outcome) {
  constexpr size_t kListed = 10;
  std::string text;
  // At most ten names are listed. For 13 files, ten lines appear, followed by a count of the 3
  // others.
  for (size_t i = 0; i < files.size() && i < kListed; ++i) text += "「" + files[i] + "」\n";
  if (files.size() > kListed) text += "（ほか " + std::to_string(files.size() - kListed) + " 件）\n";
  text += "は画像として読み込めないため、" + outcome + "！";
  services.MessageBox(text, kMsgExclamation, "読込エラー");
}

void ReportSaveFailure(Services& services, const std::string& path, const IoResult& failure) {
  // A foreign save record is described through its named file in failure.reason, not through the
  // errno table.
  const std::string why =
      failure.error == kForeignSaveRecord ? ForeignRecordText(failure) : WriteFailureText(failure.error);
  services.MessageBox("ファイル「" + path + "」に保存できません（" + why + "）！", kMsgExclamation, "保存エラー");
}

void ReportRefusedOutput(Services& services, const RefusedOutput& refused) {
  std::string why;
  switch (refused.why) {
    case OutputRefusal::kFolder:
    // Folders and other non-regular targets share the text that EISDIR maps to.
    case OutputRefusal::kNotRegularFile: why = WriteFailureText(EISDIR); break;
    case OutputRefusal::kInput: why = "読み込むファイルと同じファイルです"; break;
    case OutputRefusal::kSheetFile: why = "シートのファイルです"; break;
    case OutputRefusal::kOtherOutput: why = "一緒に書き込む「" + refused.other_output + "」と同じファイルです"; break;
  }
  services.MessageBox("ファイル「" + refused.path + "」に保存できません（" + why + "）！", kMsgExclamation, "保存エラー");
}

std::string ForeignRecordText(const IoResult& refused) {
  return "中断された保存の記録が、その保存のものではないファイル「" + refused.reason + "」を指しています";
}

}  // namespace moz
