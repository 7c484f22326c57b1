#include "main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <deque>
#include <new>

#include "application_title.h"
#include "converter/end_marker.h"
#include "converter/listing_text.h"
#include "converter/target_collection.h"
#include "dialogs.h"
#include "errors/error.h"
#include "errors/error_report.h"
#include "errors/messages.h"
#include "files/listing_file.h"
#include "files/source_file.h"
#include "line_list_model.h"
#include "line_list_view.h"

namespace {

constexpr QPoint kPlace{240, 193};
constexpr QSize kClientArea{431, 212};
constexpr int kWindowFontHeight = 13;
constexpr int kListFontHeight = 12;

QLabel* make_label(const QString& caption, const QRect& place, QWidget* client) {
  auto* label = new QLabel(caption, client);
  label->setGeometry(place);
  // A label grows to its caption, so a wider font than the design's never cuts it.
  label->resize(label->sizeHint().expandedTo(place.size()));
  return label;
}

talvex::LineListView* make_list_view(talvex::LineListModel* model, const QRect& place,
                                     QWidget* client) {
  // Every character as wide as the next, so the columns of a listing line up. The
  // system's fixed font need not be one: where fonts-noto-mono is installed it is Noto
  // Sans Mono, which Qt does not take as fixed pitch. So the DejaVu Sans Mono that the
  // project installs comes first, and the system's fixed font only in its absence.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFamilies({QStringLiteral("DejaVu Sans Mono"), font.family()});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(kListFontHeight);
  auto* view = new talvex::LineListView(model, font, client);
  view->setGeometry(place);
  return view;
}

QAction* add_item(QMenu* menu, const QString& caption, const char* name) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QLatin1String(name));
  return item;
}

// File names are bytes on this system; Qt holds them in its own encoding.
std::string system_file_name(const QString& name) { return QFile::encodeName(name).toStdString(); }

// The busy cursor while a command works, gone before any box it shows.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TForm1::TForm1(talvex::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      loaded_(std::make_unique<Loaded>()),
      listing_model_(new talvex::LineListModel(
          [this] { return loaded_->listing.line_count() + listing_end_markers_; },
          [this](std::size_t row) {
            const std::size_t lines = loaded_->listing.line_count();
            return std::string(row < lines ? loaded_->listing.line(row) : talvex::kEndMarker);
          },
          this)),
      output_model_(new talvex::LineListModel(
          [this] { return loaded_->source.row_count() + output_end_markers_; },
          [this](std::size_t row) {
            const std::size_t rows = loaded_->source.row_count();
            return row < rows ? loaded_->source.row(row) : std::string(talvex::kEndMarker);
          },
          this)),
      OpenDialog1(dialogs, this),
      SaveDialog1(dialogs, this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Talvex v1.0"));
  // A fixed border: minimise and close, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(kClientArea);
  QFont window_font = client->font();
  window_font.setPixelSize(kWindowFontHeight);
  client->setFont(window_font);
  setCentralWidget(client);

  ListBox1 = make_list_view(listing_model_, {8, 16, 417, 84}, client);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox2 = make_list_view(output_model_, {8, 120, 417, 84}, client);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  Label1 = make_label(QStringLiteral("Source:"), {8, 0, 46, 16}, client);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = make_label(QStringLiteral("new source"), {8, 104, 68, 16}, client);
  Label2->setObjectName(QStringLiteral("Label2"));

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  setMenuBar(MainMenu1);
  // Captions without "&": no item has an access key, and none gets a shortcut.
  File1 = MainMenu1->addMenu(QStringLiteral("File"));
  File1->setObjectName(QStringLiteral("File1"));
  d1 = add_item(File1, QStringLiteral("Open"), "d1");
  Save1 = add_item(File1, QStringLiteral("Save"), "Save1");
  N1 = File1->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  Exit1 = add_item(File1, QStringLiteral("Exit"), "Exit1");
  Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  About1 = add_item(Help1, QStringLiteral("About"), "About1");

  connect(d1, &QAction::triggered, this, [this] { BitBtn2Click(d1); });
  connect(Save1, &QAction::triggered, this, [this] { BitBtn3Click(Save1); });
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(Exit1); });
  connect(About1, &QAction::triggered, this, [this] { About1Click(About1); });

  // The window keeps the size of its menu bar and client area: it cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(kPlace);
}

void TForm1::BitBtn3Click(QObject* /*sender*/) {
  if (!SaveDialog1.execute()) return;
  run_command({output_model_}, [this] {
    // The output list is the source of the listing's lines before its end marker, and no
    // converted line is ever "end", so writing them all is writing the list up to its
    // first end marker.
    talvex::save_source(system_file_name(SaveDialog1.file_name()), loaded_->listing.text(),
                        SaveDialog1.source_form(), [this] {
                          // Appended once the file is there, whether or not the writing
                          // then succeeds. Kept on purpose (test SaveCommandTest.
                          // TwoSavesWriteTheSameBytesAndLeaveTwoEndMarkers).
                          ++output_end_markers_;
                        });
  });
}

void TForm1::BitBtn2Click(QObject* /*sender*/) {
  const bool chosen = OpenDialog1.execute();
  bool loaded_new = false;
  run_command({listing_model_, output_model_}, [this, chosen, &loaded_new] {
    // A cancelled dialog still runs the conversion, on the lines already there. A failed
    // load leaves every list as it was.
    if (chosen) {
      auto loaded = std::make_unique<Loaded>();
      talvex::ByteBuffer bytes = talvex::load_listing(system_file_name(OpenDialog1.file_name()));
      try {
        // The branch targets are collected in the same scan that cuts the lines.
        talvex::TargetCollection targets;
        loaded->listing = talvex::ListingText(std::move(bytes), &targets);
        loaded->source = talvex::ConvertedListing(loaded->listing, targets.targets());
      } catch (const std::bad_alloc&) {
        throw talvex::Error(std::string(talvex::kOutOfMemoryMessage));
      }
      loaded_ = std::move(loaded);
      listing_end_markers_ = 0;
      loaded_new = true;
    }
    run_conversion();
  });
  // Whatever was scrolled to before, a listing opened shows both lists from their first
  // line. A cancelled or failed Open leaves them where they were.
  if (loaded_new) {
    ListBox1->scrollToTop();
    ListBox2->scrollToTop();
  }
}

void TForm1::run_conversion() noexcept {
  // The conversion itself was made with the load: the lines before the first end
  // marker are the same however many end markers follow them.
  ++listing_end_markers_;
  output_end_markers_ = 0;
}

void TForm1::About1Click(QObject* /*sender*/) { dialogs_.show_about(); }

void TForm1::Exit1Click(QObject* /*sender*/) { close(); }

void TForm1::run_command(std::initializer_list<talvex::LineListModel*> models,
                         const std::function<void()>& command) {
  try {
    // The changes end, and the views show the lists as the command left them, before
    // the error report opens.
    const BusyCursor busy;
    std::deque<talvex::LineListModel::Change> changes;
    for (talvex::LineListModel* model : models) changes.emplace_back(*model);
    command();
  } catch (const talvex::Error& error) {
    report_error(error.what());
  } catch (const std::bad_alloc&) {
    report_error(talvex::kOutOfMemoryMessage);
  }
}

void TForm1::report_error(std::string_view message) {
  dialogs_.show_error(
      this, talvex::application_title(QCoreApplication::applicationFilePath()),
      QFile::decodeName(QByteArray::fromStdString(talvex::error_report_text(message))));
}
