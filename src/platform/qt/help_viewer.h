#pragma once
// The help viewer: a plain window showing the help file as HTML.

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace moz {

class HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  // Shows the file at `path`, or a note in the viewer itself when it cannot be read; either way
  // the program goes on.
  void ShowFile(const QString& path);
  // What the viewer shows, as plain text.
  QString Text() const;

 private:
  QTextBrowser* browser_;
};

}  // namespace moz
