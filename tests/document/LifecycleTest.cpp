// The life of a document: new, the limits, numbering and names, saving with
// its dispatch and failures, and closing with the save question.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "workspace/Workspace.h"
#include "document/DocumentFiles.h"
#include "document/ImageDocument.h"

namespace lumaro::testing {
namespace {

// Drives real documents through creation, refused input, saving and closing while scripted objects
// answer in place of the user. A test sets the dialog answers and plans the prompt reply first,
// then calls the document or a session function, and last compares return value, recorded prompt
// texts and document state. Two file systems are in play: the workspace store opens on the fake
// one, while saved and opened images go to a real temporary folder. Answers stay in force until a
// test changes them, so steps within one test build on each other.
class ScriptedDialogs : public DocumentDialogs {
 public:
  // An empty optional plays the user cancelling, here and in AskJpegOptions; AskTiffOptions has no
  // such switch and accepts the defaults.
  std::optional<NewImageSize> AskNewImage() override { return newSize; }
  std::optional<int> AskJpegOptions() override { return jpegIndex; }
  std::optional<TiffChoice> AskTiffOptions() override { return TiffChoice{}; }
  QString AskSaveAsPath(const QString& proposedName, const QString& directory) override {
    // Recorded before the answer is returned, so the proposed name can be checked even when the
    // dialog is then cancelled.
    proposals << proposedName;
    (void)directory;
    return saveAsAnswer;
  }
  std::optional<NewImageSize> newSize;
  std::optional<int> jpegIndex = 8;
  // Left at its default, this acts as a cancelled dialog, which the close test relies on.
  QString saveAsAnswer;
  QStringList proposals;
};

// Members are built in declaration order, so fs must stand before workspace and dialogs before
// session, whose initializers use them. The prompt is handed to no other member, yet its texts
// show what the code under test told the user.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder exists only in the fake file system and must be entered before Open looks for it.
    // A failed ASSERT here keeps the test body from running without a store.
    fs.directories.insert(QStringLiteral("/scratch/"));
    ASSERT_EQ(workspace.Store().Open(QStringLiteral("/scratch/")), 1);
  }
  std::unique_ptr<ImageDocument> Made(int width, int height) {
    auto document = std::make_unique<ImageDocument>(workspace);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this helper has to
    // return the document.
    EXPECT_EQ(document->CreateImage(workspace.NextDocumentNumber(), {width, height, 2834}), 1);
    return document;
  }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  Workspace workspace{fs};
  ScriptedDialogs dialogs;
  DocumentSession session{dialogs, {}, {}, {}, {}};
  TempDirectory temp;
};

TEST_F(LifecycleTest, NewImageIsWhiteWithOneHistoryRow) {
  // Resolution is in pixels per metre: 300 per inch / 0.0254 gives 11811.
  dialogs.newSize = NewImageSize{40, 30, 11811};
  ImageDocument document(workspace);
  ASSERT_EQ(document.NewImage(3, dialogs), 1);
  EXPECT_EQ(document.Title(), QStringLiteral("未标题3"));
  EXPECT_EQ(document.Width(), 40);
  EXPECT_EQ(document.Height(), 30);
  EXPECT_EQ(document.Resolution(), 11811);
  EXPECT_EQ(document.HasImage(), 1);
  EXPECT_EQ(document.Dirty(), 0);
  EXPECT_EQ(document.display.request.load(), kFullRedraw);
  EXPECT_FALSE(document.Gate().Paused());
  EXPECT_EQ(document.HistoryRows(), QStringList{QStringLiteral("新建图像")});
  // Rows are numbered from 1, so the only row is 1 and not 0.
  EXPECT_EQ(document.CurrentHistoryRow(), 1);
  ASSERT_EQ(document.Layers().GetLayerCount(), 1);
  // Starts at zero, so the sum 765 is reached only if the probe wrote 255 to each of the three
  // channels. The point (39, 29) is the last pixel of a 40 x 30 image, and x = 40 is the first
  // column outside it.
  uint8_t bgr[3] = {};
  ASSERT_TRUE(document.ProbeComposite(39, 29, bgr));
  EXPECT_EQ(bgr[0] + bgr[1] + bgr[2], 3 * 255);
  EXPECT_FALSE(document.ProbeComposite(40, 0, bgr));
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(LifecycleTest, NewImageRefusalsLeaveNoImage) {
  ImageDocument document(workspace);
  dialogs.newSize.reset();
  EXPECT_EQ(document.NewImage(1, dialogs), 0);  // cancelled
  EXPECT_TRUE(prompt.texts.isEmpty());
  // One size breaks each limit: 10001 is over the side limit with few pixels, while 5000 x 4001
  // has allowed sides but 20,005,000 pixels. Both give the same message. The document is reused,
  // so a refusal must also leave it fit for another try.
  for (NewImageSize size : {NewImageSize{10001, 1, 2834}, NewImageSize{5000, 4001, 2834}}) {
    dialogs.newSize = size;
    prompt.Reset();
    EXPECT_EQ(document.NewImage(1, dialogs), 0);
    EXPECT_EQ(prompt.texts, QStringList{NewImageLimitMessage()});
    EXPECT_EQ(document.HasImage(), 0);
  }
}

TEST_F(LifecycleTest, CloseImageTearsDownAndResets) {
  auto document = Made(20, 10);
  // Made dirty on purpose: CloseImage discards the changes without asking, since the save question
  // belongs to QueryCloseDocument. It also gives the reset of the flag something to clear.
  document->SetDirty(1);
  document->CloseImage();
  EXPECT_EQ(document->HasImage(), 0);
  EXPECT_EQ(document->Width(), 0);
  EXPECT_EQ(document->Dirty(), 0);
  EXPECT_EQ(document->Resolution(), kDefaultResolution);
  EXPECT_EQ(document->Layers().GetLayerCount(), 0);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(LifecycleTest, OpenRefusesWhatNoReaderTakes) {
  const QString path = temp.Path() + QStringLiteral("notes.png");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The name promises a PNG but the content is a hundred letters, so the refusal has to come from
  // the bytes and not from the extension.
  file.write(QByteArray(100, 'x'));
  file.close();
  ImageDocument document(workspace);
  EXPECT_EQ(document.OpenImage(path, 1), 0);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("这个文件不能被打开!")});
  EXPECT_EQ(document.HasImage(), 0);
}

TEST_F(LifecycleTest, SaveRefusalsKeepTheDocumentDirty) {
  auto document = Made(8, 8);
  document->SetDirty(1);
  const struct {
    QString path;
    QString message;
  } cases[] = {
      {temp.Path() + QStringLiteral("a.pcx"), QStringLiteral("不能保存,文件没有扩展名!")},
      {temp.Path() + QStringLiteral("missing/a.png"),
       temp.Path() + QStringLiteral("missing盘不能保存。请用“另存为”进行保存!")},
  };
  // An extension without a writer gets the same message as a missing one. For a folder that does
  // not exist, the message begins with the folder's path without its final slash.
  for (const auto& c : cases) {
    prompt.Reset();
    EXPECT_EQ(document->SaveToFile(c.path, dialogs), 0) << c.path.toStdString();
    EXPECT_EQ(prompt.texts, QStringList{c.message});
    EXPECT_EQ(document->Dirty(), 1);
  }
  // Cancelling the JPEG options saves nothing and says nothing.
  prompt.Reset();
  dialogs.jpegIndex.reset();
  EXPECT_EQ(document->SaveToFile(temp.Path() + QStringLiteral("a.jpg"), dialogs), 0);
  EXPECT_TRUE(prompt.texts.isEmpty());
  // Rules out a target file created before the options question was answered.
  EXPECT_FALSE(QFile::exists(temp.Path() + QStringLiteral("a.jpg")));
}

TEST_F(LifecycleTest, FailedSavesSayWhetherAFileWasKeptAndWhy) {
  const struct {
    bool kept;
    WriteFailure failure;
    const char* message;
  } texts[] = {
      {false, WriteFailure::DiskFull, "文件没有保存成功! 磁盘已满。"},
      {false, WriteFailure::ReadOnly, "文件没有保存成功! 文件夹是只读的。"},
      {false, WriteFailure::NoPermission, "文件没有保存成功! 没有写入的权限。"},
      {false, WriteFailure::Other, "文件没有保存成功!"},
      {true, WriteFailure::None, "文件没有保存成功! 原来的文件没有改变。"},
      {true, WriteFailure::DiskFull, "文件没有保存成功! 原来的文件没有改变。磁盘已满。"},
  };
  // The sentence about the old file comes first and the reason after it; either is left out when
  // it does not apply.
  for (const auto& t : texts) EXPECT_EQ(SaveFailedMessage(t.kept, t.failure), QString::fromUtf8(t.message));

  // Real failures: files may not grow past 1000 bytes, so a 64 x 64 BMP
  // cannot be written, under a new name or over an old file.
  auto document = Made(64, 64);
  // Set so that the check after both failed saves can show that neither cleared the flag.
  document->SetDirty(1);
  const QString old = temp.Path() + QStringLiteral("old.bmp");
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard limit stays, so the old value can be restored without
  // special rights. A 24-bit BMP of 64 x 64 needs 12,288 bytes of pixels, far above 1000.
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  // The default action of this signal ends the process, which would take the whole test run down.
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);  // the write fails instead
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Results are stored and checked later, because the limit holds for the whole process, including
  // any test output written to a file.
  const int savedNew = document->SaveToFile(temp.Path() + QStringLiteral("new.bmp"), dialogs);
  const int savedOld = document->SaveToFile(old, dialogs);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(savedNew, 0);
  EXPECT_EQ(savedOld, 0);
  // Hitting the size limit is neither a full disk nor a missing right, so no reason is added. Only
  // the second save had an old file to report as unchanged.
  EXPECT_EQ(prompt.texts, (QStringList{QStringLiteral("文件没有保存成功!"),
                                       QStringLiteral("文件没有保存成功! 原来的文件没有改变。")}));
  // Neither a partly written new.bmp nor another visible file may remain beside the old one.
  EXPECT_EQ(QDir(temp.Path()).entryList(QDir::Files), QStringList{QStringLiteral("old.bmp")});
  QFile kept(old);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("old"));
  EXPECT_EQ(document->Dirty(), 1);

  // A folder the user may not write into (not for a user who may write anywhere).
  const QString locked = temp.Path() + QStringLiteral("locked/");
  ASSERT_TRUE(QDir().mkpath(locked));
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  if (!QFileInfo(locked).isWritable()) {
    prompt.Reset();
    EXPECT_EQ(document->SaveToFile(locked + QStringLiteral("new.png"), dialogs), 0);
    EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("文件没有保存成功! 没有写入的权限。")});
  }
  // Write permission is given back whichever way the check went, since entries in a folder cannot
  // be deleted without it.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(LifecycleTest, CloseQuestionAnswers) {
  auto document = Made(8, 8);
  // A clean document closes without a question.
  EXPECT_EQ(QueryCloseDocument(*document, session), 1);
  EXPECT_TRUE(prompt.texts.isEmpty());

  document->SetDirty(1);
  prompt.Plan(kAnswerCancel);
  EXPECT_EQ(QueryCloseDocument(*document, session), 0);
  // Exactly one request also confirms that the clean document above asked nothing.
  ASSERT_EQ(prompt.requests.size(), 1u);
  EXPECT_EQ(prompt.requests[0].text, QStringLiteral("是否保存这个文件?"));
  EXPECT_EQ(prompt.requests[0].title, QStringLiteral("关闭文件"));
  EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::YesNoCancel);
  EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Question);

  // No lets the close go ahead but does not clear the dirty flag: the function only decides, and
  // the image is still there afterwards.
  prompt.Plan(kAnswerNo);
  EXPECT_EQ(QueryCloseDocument(*document, session), 1);
  EXPECT_EQ(document->Dirty(), 1);

  // Yes on an untitled document asks for a name; cancelling that keeps the document open.
  prompt.Reset();
  prompt.Plan(kAnswerYes);
  EXPECT_EQ(QueryCloseDocument(*document, session), 0);
  EXPECT_EQ(dialogs.proposals, QStringList{QStringLiteral("未标题1")});

  // Yes with a save that fails: the failure is shown and the document stays, dirty.
  prompt.Reset();
  // With a path set, Yes saves straight to it instead of asking for a name. The extension has no
  // writer, so the save is refused, and the texts hold the question followed by the failure.
  document->SetPath(temp.Path() + QStringLiteral("x.pcx"));
  prompt.Plan(kAnswerYes);
  EXPECT_EQ(QueryCloseDocument(*document, session), 0);
  EXPECT_EQ(prompt.texts, (QStringList{QStringLiteral("是否保存这个文件?"), QStringLiteral("不能保存,文件没有扩展名!")}));
  EXPECT_EQ(document->Dirty(), 1);
}

TEST_F(LifecycleTest, SaveAsProposesTheOldNameAndKeepsThePathOnFailure) {
  auto document = Made(8, 8);
  document->SetPath(temp.Path() + QStringLiteral("old.jpg"));
  // The proposal drops the extension, old.jpg becoming "old". The chosen name is then refused, and
  // the document must keep its former path, or a later plain save would go to the wrong file.
  dialogs.saveAsAnswer = temp.Path() + QStringLiteral("new.pcx");
  EXPECT_EQ(SaveDocumentAs(*document, session), 0);
  EXPECT_EQ(dialogs.proposals, QStringList{QStringLiteral("old")});
  EXPECT_EQ(document->Path(), temp.Path() + QStringLiteral("old.jpg"));
}

}  // namespace
}  // namespace lumaro::testing
