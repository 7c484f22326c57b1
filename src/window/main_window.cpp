#include "main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include "line_list_view.h"
#include "qt_text.h"
#include "window_core/dialogs.h"
#include "window_core/form_choice.h"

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

}  // namespace

TForm1::TForm1(talvex::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      core_(std::make_unique<talvex::WindowCore>(
          dialogs, busy_cursor_, listing_display_, output_display_,
          talvex::core_text(QCoreApplication::applicationFilePath()))),
      listing_model_(new talvex::LineListModel(core_->listing_list(), this)),
      output_model_(new talvex::LineListModel(core_->output_list(), this)) {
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
  // The core shows its lists' changes through these from now on.
  listing_display_.attach(*listing_model_, *ListBox1);
  output_display_.attach(*output_model_, *ListBox2);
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
  SaveProject1 = add_item(File1, QStringLiteral("Save as project..."), "SaveProject1");
  Symbols1 = add_item(File1, QStringLiteral("Symbols\u2026"), "Symbols1");
  Form1 = File1->addMenu(QStringLiteral("Form"));
  Form1->setObjectName(QStringLiteral("Form1"));
  auto* forms = new QActionGroup(Form1);
  for (std::size_t choice = 0; choice < talvex::kFormChoices.size(); ++choice) {
    QAction* item = Form1->addAction(talvex::qt_text(talvex::kFormChoices[choice].caption));
    item->setObjectName(QStringLiteral("Form%1").arg(choice));
    item->setCheckable(true);
    forms->addAction(item);
    connect(item, &QAction::triggered, this, [this, choice] { FormClick(choice); });
    FormItems.push_back(item);
  }
  show_form_choice();
  N1 = File1->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  Exit1 = add_item(File1, QStringLiteral("Exit"), "Exit1");
  Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  About1 = add_item(Help1, QStringLiteral("About"), "About1");

  connect(d1, &QAction::triggered, this, [this] { BitBtn2Click(d1); });
  connect(Save1, &QAction::triggered, this, [this] { BitBtn3Click(Save1); });
  connect(SaveProject1, &QAction::triggered, this, [this] { SaveProject1Click(SaveProject1); });
  connect(Symbols1, &QAction::triggered, this, [this] { Symbols1Click(Symbols1); });
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(Exit1); });
  connect(About1, &QAction::triggered, this, [this] { About1Click(About1); });

  setAcceptDrops(true);

  // The window keeps the size of its menu bar and client area: it cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The place is in the screen's pixels, not scaled with the window's contents: Qt
  // scales what it is given by the screen's scale, so it is given the place unscaled.
  const qreal scale = devicePixelRatioF();
  move(qRound(kPlace.x() / scale), qRound(kPlace.y() / scale));
}

TForm1::~TForm1() = default;

void TForm1::open_named(const QString& file_name) {
  core_->open_file(talvex::core_text(QFileInfo(file_name).absoluteFilePath()));
}

namespace {

// The first local file among the URLs that a drag carries; empty when there is none.
QString first_local_file(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!first_local_file(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString file = first_local_file(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  open_named(file);
}

void TForm1::BitBtn3Click(QObject* /*sender*/) {
  core_->save();
  // The file type chosen may have chosen another form.
  show_form_choice();
}

void TForm1::FormClick(std::size_t choice) {
  core_->choose_form(choice);
  show_form_choice();
}

void TForm1::show_form_choice() {
  FormItems.at(static_cast<qsizetype>(core_->form_choice()))->setChecked(true);
}

void TForm1::BitBtn2Click(QObject* /*sender*/) { core_->open(); }

void TForm1::SaveProject1Click(QObject* /*sender*/) { core_->save_project(); }

void TForm1::Symbols1Click(QObject* /*sender*/) { core_->choose_symbols(); }

void TForm1::About1Click(QObject* /*sender*/) { core_->about(); }

void TForm1::Exit1Click(QObject* /*sender*/) { close(); }

void TForm1::OverrideCursor::show_busy() {
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TForm1::OverrideCursor::show_normal() { QApplication::restoreOverrideCursor(); }
