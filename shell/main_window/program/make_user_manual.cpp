// The printable user manual, made at build time from the help pages: the
// contents page, then every page it links to in the order it links them,
// each on a new sheet, written as one PDF with Qt's own PDF writer.
//   make_user_manual <Help folder> <output PDF> <version>
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <cstdio>

namespace {

QString ReadText(const QString& aFileName) {
  QFile file(aFileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The pages the contents page links to, in its order, each once.
QStringList LinkedPages(const QString& aContents) {
  static const QRegularExpression link(QStringLiteral(R"re(href="([^"#:/]+\.html)")re"));
  QStringList pages;
  QSet<QString> seen;
  for (const QRegularExpressionMatch& match : link.globalMatch(aContents)) {
    const QString page = match.captured(1);
    if (!seen.contains(page) && page != QStringLiteral("index.html")) pages << page;
    seen.insert(page);
  }
  return pages;
}

// A page's body with its links as plain text: on paper they lead nowhere.
QString PrintableBody(const QString& aPage) {
  static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression anchorStart(QStringLiteral("<a\\s[^>]*>"));
  static const QRegularExpression anchorEnd(QStringLiteral("</a>"));
  const QRegularExpressionMatch match = body.match(aPage);
  QString text = match.hasMatch() ? match.captured(1) : aPage;
  text.replace(anchorStart, QString());
  text.replace(anchorEnd, QString());
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_user_manual <Help folder> <output PDF> <version>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[2]);
  const QString version = QString::fromLocal8Bit(argv[3]);
  const QString contents = ReadText(folder + QStringLiteral("/index.html"));
  if (contents.isEmpty()) {
    std::fprintf(stderr, "make_user_manual: no contents page in %s\n", argv[1]);
    return 1;
  }
  QString html = QStringLiteral("<p class=\"version\">Glyphtide %1</p>").arg(version.toHtmlEscaped()) +
                 PrintableBody(contents);
  for (const QString& page : LinkedPages(contents)) {
    const QString text = ReadText(folder + QLatin1Char('/') + page);
    if (text.isEmpty()) {
      std::fprintf(stderr, "make_user_manual: the page %s is missing or empty\n", qPrintable(page));
      return 1;
    }
    html += QStringLiteral("<div style=\"page-break-before: always\">") + PrintableBody(text) +
            QStringLiteral("</div>");
  }

  // A manual of an earlier build must not pass for this one.
  QFile::remove(output);
  QPdfWriter writer(output);
  writer.setTitle(QStringLiteral("Glyphtide User Manual"));
  writer.setCreator(QStringLiteral("Glyphtide"));
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                   QPageLayout::Millimeter));
  QTextDocument document;
  document.setDefaultStyleSheet(ReadText(folder + QStringLiteral("/style.css")));
  document.setHtml(html);
  document.print(&writer);
  if (!QFile::exists(output) || QFile(output).size() == 0) {
    std::fprintf(stderr, "make_user_manual: %s was not written\n", argv[2]);
    return 1;
  }
  return 0;
}
