#pragma once
// The help viewer: a plain window showing the help file as HTML, owned by the window that asked
// for it, so that it stays above that window and closes with it.

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace moz {

class HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* owner = nullptr);

  // Shows the file at `path`, or a note in the viewer itself when it cannot be read; either way
  // the program goes on.
  void ShowFile(const QString& path);
  // Takes a size that suits the text it shows: lines of about 40 Japanese characters, and as
  // high as the text, but no larger than most of `screen` (pixels) allows.
  void SizeToText(QSize screen);
  // What the viewer shows, as plain text.
  QString Text() const;

 private:
  QTextBrowser* browser_;
};

}  // namespace moz
