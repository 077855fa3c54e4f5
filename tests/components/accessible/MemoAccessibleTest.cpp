/*
 * Checks the text interface of a TMemo as a screen reader uses it: reading by offset and boundary,
 * geometry, caret and selection, editing, and the events that follow a change. The fixture puts
 * the memo into an active window and keeps its interfaces; tests mostly set the text on the
 * EditControl beneath and compare the interface's answers with it. Events are caught before Qt
 * gets to them: recordEvents gives MemoAnnouncer a sink that turns each event into a line, and
 * takeEvents returns those lines and clears them. The sink is static and refers to the fixture, so
 * TearDown must remove it.
 */
#include "MemoAccessible.h"

#include "Memo.h"
#include "MemoAnnouncer.h"
#include "QtPrinters.h"
#include "Windows1252.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Offset = EditControl::Offset;

// One line per event, e.g. "+0 a" inserted, "-1 b" removed, "~0 ab>x" replaced.
std::string describe(const QAccessibleEvent* event)
{
    // Converts to UTF-8; no quotation marks are added, so blanks and line breaks stand in the line
    // as they are.
    const auto quoted = [](const QString& text) { return text.toStdString(); };
    // The type decides which event class the object has, so each cast is valid only within its own
    // case.
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* insert = static_cast<const QAccessibleTextInsertEvent*>(event);
        return "+" + std::to_string(insert->changePosition()) + " " + quoted(insert->textInserted());
    }
    case QAccessible::TextRemoved: {
        const auto* remove = static_cast<const QAccessibleTextRemoveEvent*>(event);
        return "-" + std::to_string(remove->changePosition()) + " " + quoted(remove->textRemoved());
    }
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<const QAccessibleTextUpdateEvent*>(event);
        return "~" + std::to_string(update->changePosition()) + " " + quoted(update->textRemoved()) + ">"
               + quoted(update->textInserted());
    }
    case QAccessible::TextSelectionChanged: {
        const auto* selection = static_cast<const QAccessibleTextSelectionEvent*>(event);
        return "selection " + std::to_string(selection->selectionStart()) + "-"
               + std::to_string(selection->selectionEnd());
    }
    case QAccessible::TextCaretMoved:
        return "caret " + std::to_string(static_cast<const QAccessibleTextCursorEvent*>(event)->cursorPosition());
    default: return "other " + std::to_string(event->type());
    }
}

// Selects which of the three text queries a PieceCase makes.
enum Where { At, Before, After };

// The piece of text at, before or after an offset for a boundary type.
struct PieceCase {
    const char* name;
    Where where;
    QAccessible::TextBoundaryType boundary;
    int offset;
    // The text expected between start and end; when there is no such piece it is empty and both
    // ends are -1.
    QString piece;
    int start;
    int end;
};

class MemoAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has no parent yet; adding it to the layout of host hands it over, so host deletes it.
        memo = new TMemo;
        // The width fixes where lines wrap. Tests that name row offsets, such as a soft break at
        // 51, depend on it.
        memo->setFixedSize(362, 234);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(memo);
        // A second widget that can take the focus, so the memo does not have it merely by being
        // alone.
        layout->addWidget(new QLineEdit);
        host.show();
        host.activateWindow();
        // A widget has the focus only in an active window, so this must come before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        memo->setFocus();
        accessible = QAccessible::queryAccessibleInterface(memo);
        ASSERT_NE(accessible, nullptr);
        text = accessible->textInterface();
        ASSERT_NE(text, nullptr);
    }

    void TearDown() override { MemoAnnouncer::setEventSink({}); }

    // Called by a test after its preparations, where these should not be recorded.
    void recordEvents()
    {
        MemoAnnouncer::setEventSink([this](QAccessibleEvent* event) {
            // An event for another object would be announced in the wrong place, so the source is
            // checked here for each one.
            EXPECT_EQ(event->object(), memo);
            events.push_back(describe(event));
        });
    }

    // Events since the last call.
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    EditControl& control() { return memo->control(); }

    void expectPieces(const std::vector<PieceCase>& cases)
    {
        for (const PieceCase& testCase : cases) {
            SCOPED_TRACE(testCase.name);
            // -2 is neither an offset nor the "nothing" answer -1, so a query that leaves its
            // outputs untouched is noticed.
            int start = -2;
            int end = -2;
            QString piece;
            switch (testCase.where) {
            case At: piece = text->textAtOffset(testCase.offset, testCase.boundary, &start, &end); break;
            case Before: piece = text->textBeforeOffset(testCase.offset, testCase.boundary, &start, &end); break;
            case After: piece = text->textAfterOffset(testCase.offset, testCase.boundary, &start, &end); break;
            }
            EXPECT_EQ(piece, testCase.piece);
            EXPECT_EQ(start, testCase.start);
            EXPECT_EQ(end, testCase.end);
        }
    }

    QWidget host;
    TMemo* memo = nullptr;
    QAccessibleInterface* accessible = nullptr;
    QAccessibleTextInterface* text = nullptr;
    std::vector<std::string> events;
};

TEST_F(MemoAccessibleTest, isMultiLineEditableTextWithCaret)
{
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_TRUE(accessible->state().focused);
    EXPECT_NE(accessible->editableTextInterface(), nullptr);

    QTest::keyClicks(memo, "Hallo Welt");
    EXPECT_EQ(text->characterCount(), 10);
    EXPECT_EQ(text->text(0, text->characterCount()), "Hallo Welt");
    EXPECT_EQ(accessible->text(QAccessible::Value), "Hallo Welt");
    EXPECT_EQ(text->cursorPosition(), 10);

    // Changed on the living interface: the state must follow the memo, and editable and readOnly
    // must change together.
    memo->setReadOnly(true);
    EXPECT_FALSE(accessible->state().editable);
    EXPECT_TRUE(accessible->state().readOnly);
}

// Offsets count characters of the Unicode text, one per Windows-1252 byte;
// soft breaks are no characters, CR LF are two.
TEST_F(MemoAccessibleTest, textOfAnyRangeIsTheControlsTextConverted)
{
    // Chosen for where counting could slip: bytes that become longer UTF-8 sequences, an
    // unassigned byte, blank lines, a lone CR and a lone LF, and a line long enough to wrap.
    const std::vector<std::string> texts = {
        "",
        "\xE4\x80 \x81",  // ä, euro sign, blank, a byte Windows-1252 leaves unassigned
        "eins\r\n\r\nzwei\r\n",
        "lone\rcr and lone\nlf stay characters",
        std::string(100, 'w') + " " + std::string(50, 'x') + "\r\nende",
    };
    for (const std::string& bytes : texts) {
        SCOPED_TRACE(bytes);
        control().setText(bytes);
        // The expected text takes its own way, through UTF-8, and so does not depend on the
        // interface's conversion.
        const QString whole = QString::fromStdString(windows1252::toUtf8(bytes));
        // Must hold before ranges are compared, as the loops take their offsets from this length.
        ASSERT_EQ(text->characterCount(), whole.size());
        EXPECT_EQ(text->text(0, text->characterCount()), whole);
        // Steps of 7 and 11 shift against each other, so ranges start and end at varied places,
        // inside a CR LF as well, without trying all pairs.
        for (int from = 0; from <= whole.size(); from += 7)
            for (int to = from; to <= whole.size(); to += 11)
                EXPECT_EQ(text->text(from, to), whole.mid(from, to - from)) << from << "-" << to;
        // Ends outside the text are brought back to it, not refused.
        EXPECT_EQ(text->text(-5, whole.size() + 5), whole);
    }
}

TEST_F(MemoAccessibleTest, textAtBeforeAndAfterAnOffset)
{
    // Rows: "Hallo Welt\r\n" [0,12), "eins zwei drei vier fuenf sechs sieben " [12,51)
    // and, after a soft break, "acht neun" [51,60).
    control().setText("Hallo Welt\r\neins zwei drei vier fuenf sechs sieben acht neun");
    // The offsets in the table hold only if the text wraps into these three rows, so a different
    // wrapping stops the test here.
    ASSERT_EQ(control().lineCount(), 3);
    const QString row1 = "eins zwei drei vier fuenf sechs sieben ";
    // The end offset 60 is treated in two ways: it has no character, but word and line still
    // answer with the last one, as the caret can stand there. Offset 61 gets nothing. For "after"
    // at 46, the word there is "sieben " [44,51), so the next one starts beyond the soft break at
    // 51.
    const std::vector<PieceCase> cases = {
        {"character", At, QAccessible::CharBoundary, 3, "l", 3, 4},
        {"CR LF is one character, from the CR", At, QAccessible::CharBoundary, 10, "\r\n", 10, 12},
        {"CR LF is one character, from the LF", At, QAccessible::CharBoundary, 11, "\r\n", 10, 12},
        {"no character at the end", At, QAccessible::CharBoundary, 60, "", -1, -1},
        {"character before a row start", Before, QAccessible::CharBoundary, 12, "\r\n", 10, 12},
        {"word with its blank", At, QAccessible::WordBoundary, 0, "Hallo ", 0, 6},
        {"a blank belongs to the word before it", At, QAccessible::WordBoundary, 5, "Hallo ", 0, 6},
        {"word with its hard break", At, QAccessible::WordBoundary, 7, "Welt\r\n", 6, 12},
        {"last word from the end", At, QAccessible::WordBoundary, 60, "neun", 56, 60},
        {"word before", Before, QAccessible::WordBoundary, 8, "Hallo ", 0, 6},
        {"no word before the first", Before, QAccessible::WordBoundary, 2, "", -1, -1},
        {"word after", After, QAccessible::WordBoundary, 1, "Welt\r\n", 6, 12},
        {"word after across a soft break", After, QAccessible::WordBoundary, 46, "acht ", 51, 56},
        {"no word after the last", After, QAccessible::WordBoundary, 57, "", -1, -1},
        {"line with its hard break", At, QAccessible::LineBoundary, 3, "Hallo Welt\r\n", 0, 12},
        {"soft-wrapped line", At, QAccessible::LineBoundary, 20, row1, 12, 51},
        {"a soft break starts the lower line", At, QAccessible::LineBoundary, 51, "acht neun", 51, 60},
        {"last line from the end", At, QAccessible::LineBoundary, 60, "acht neun", 51, 60},
        {"line before", Before, QAccessible::LineBoundary, 55, row1, 12, 51},
        {"no line before the first", Before, QAccessible::LineBoundary, 4, "", -1, -1},
        {"line after", After, QAccessible::LineBoundary, 0, row1, 12, 51},
        {"no line after the last", After, QAccessible::LineBoundary, 55, "", -1, -1},
        {"paragraph across the soft break", At, QAccessible::ParagraphBoundary, 55, row1 + "acht neun", 12, 60},
        {"no boundary: everything", At, QAccessible::NoBoundary, 30, "Hallo Welt\r\n" + row1 + "acht neun", 0, 60},
        {"outside the text", At, QAccessible::WordBoundary, 61, "", -1, -1},
    };
    expectPieces(cases);
}

TEST_F(MemoAccessibleTest, sentencesAsQtFindsThemFromAnyOffset)
{
    // Sentences: "Hallo Welt. " [0,12), "Wie geht es?\r\n" [12,26), "Neu" [26,29).
    control().setText("Hallo Welt. Wie geht es?\r\nNeu");
    const auto sentence = QAccessible::SentenceBoundary;
    // "Hallo Welt. " is 12 characters long and "Wie geht es?" with its CR LF is 14, which gives
    // the borders 12 and 26. Before and after are counted from the sentence that holds the offset:
    // 29 lies in "Neu", so the one before it is [12,26).
    const std::vector<PieceCase> cases = {
        {"first sentence with its blank", At, sentence, 4, "Hallo Welt. ", 0, 12},
        {"a sentence ends with its hard break", At, sentence, 24, "Wie geht es?\r\n", 12, 26},
        {"the caret after the last character", At, sentence, 29, "Neu", 26, 29},
        {"-1 stands for the end", At, sentence, -1, "Neu", 26, 29},
        {"sentence before the end", Before, sentence, 29, "Wie geht es?\r\n", 12, 26},
        {"no sentence before the first", Before, sentence, 3, "", -1, -1},
        {"sentence after", After, sentence, 0, "Wie geht es?\r\n", 12, 26},
        {"no sentence after the last", After, sentence, 29, "", -1, -1},
        {"beyond the end", At, sentence, 30, "", -1, -1},
    };
    expectPieces(cases);
}

// A reader's Say All walks the text sentence by sentence from the caret: it
// gets every character once, in order, and no sentence of nothing but breaks,
// whose end a speech synthesizer would never report.
TEST_F(MemoAccessibleTest, blankLinesBelongToTheSentenceBeforeThem)
{
    const std::vector<std::string> texts = {
        "Erster Satz. Zweiter Satz.\r\n\r\nNach der Leerzeile.\r\n\r\n\r\nZwei Leerzeilen davor.\r\nOhne Punkt\r\n",
        "\r\n\r\nLeerzeilen am Anfang.\r\n\r\n",
        "Ein Satz, der lang genug ist, dass er am Rand umbricht und weitergeht.\r\n\r\nEnde",
        "\r\n\r\n",
    };
    for (const std::string& bytes : texts) {
        SCOPED_TRACE(bytes);
        control().setText(bytes);
        const int length = text->characterCount();
        QString read;
        int offset = 0;
        int start = -1;
        int end = -1;
        QString piece = text->textAtOffset(0, QAccessible::SentenceBoundary, &start, &end);
        // Leading breaks too must belong to the first sentence, so it starts at 0 in each of these
        // texts.
        EXPECT_EQ(start, 0);
        // Ends when there is no further sentence, which is reported as start -1.
        while (start >= 0) {
            // offset is the end of the previous piece, so equality means that the pieces join
            // without a gap or an overlap.
            EXPECT_EQ(start, offset) << "a gap or an overlap before " << piece.toStdString();
            // A text that consists of breaks alone is exempt: there such a sentence cannot be
            // avoided.
            EXPECT_TRUE(bytes.find_first_not_of("\r\n") == std::string::npos
                        || piece.contains(QRegularExpression(QStringLiteral("[^\r\n]"))))
                << "a sentence of nothing but breaks at " << start;
            // Every offset inside answers the same sentence.
            for (int inside = start; inside < end; ++inside) {
                int from = -1;
                int to = -1;
                text->textAtOffset(inside, QAccessible::SentenceBoundary, &from, &to);
                // An assertion, so that one wrong sentence does not report a failure for each of
                // its characters.
                ASSERT_EQ(std::make_pair(from, to), std::make_pair(start, end)) << "at " << inside;
            }
            read += piece;
            offset = end;
            // start serves as both input and output. That works because the offset is passed by
            // value before the function writes the new start.
            piece = text->textAfterOffset(start, QAccessible::SentenceBoundary, &start, &end);
        }
        // Together with the check of each start, this shows that the pieces cover the text up to
        // its end.
        EXPECT_EQ(offset, length);
        EXPECT_EQ(read, text->text(0, length));
    }
}

// Whatever a caller asks, the answer comes and is a piece of the text between
// its ends, or nothing with both ends -1.
TEST_F(MemoAccessibleTest, everyBoundaryAtEveryOffsetAnswers)
{
    // An empty text, one with hard breaks and a final one, and a single word of 20000 characters
    // that wraps over many rows.
    const std::vector<std::string> texts = {"", "Satz eins. Satz\r\nzwei\r\n", std::string(20000, 'w') + ". Ende"};
    const std::vector<QAccessible::TextBoundaryType> boundaries = {
        QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary,
    };
    for (const std::string& bytes : texts) {
        control().setText(bytes);
        const int length = text->characterCount();
        // The extremes are there because adding to or subtracting from them would overflow an int.
        // In the empty text several of these offsets coincide, and length - 1 is -1.
        for (const int offset : {INT_MIN, -2, -1, 0, 1, length / 2, length - 1, length, length + 1, INT_MAX}) {
            for (const QAccessible::TextBoundaryType boundary : boundaries) {
                SCOPED_TRACE(testing::Message() << length << " characters, offset " << offset << ", boundary "
                                                << static_cast<int>(boundary));
                using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*)
                    const;
                // All three queries have the same signature, so one loop calls them through a
                // pointer to member.
                for (const Query query :
                     {&QAccessibleTextInterface::textAtOffset, &QAccessibleTextInterface::textBeforeOffset,
                      &QAccessibleTextInterface::textAfterOffset}) {
                    int start = -2;
                    int end = -2;
                    const QString piece = (text->*query)(offset, boundary, &start, &end);
                    // Nothing found: both ends must be -1 together. A single -1 falls through and
                    // fails the checks below.
                    if (start == -1 && end == -1) {
                        EXPECT_EQ(piece, QString());
                        continue;
                    }
                    // Asserted in this order, so that start and end are known to lie within the
                    // text before they are used to read it back.
                    ASSERT_LE(0, start);
                    ASSERT_LE(start, end);
                    ASSERT_LE(end, length);
                    if (start == end) {  // only the empty line (and paragraph) after a final CR LF
                        EXPECT_EQ(end, length);
                        EXPECT_TRUE(boundary == QAccessible::LineBoundary
                                    || boundary == QAccessible::ParagraphBoundary);
                    }
                    EXPECT_EQ(piece, text->text(start, end));
                }
            }
        }
    }
}

TEST_F(MemoAccessibleTest, rangeExtentsAreTheUnionOfTheCharacterRectangles)
{
    // Rows of every shape: full, soft-wrapped with a hanging blank, with a
    // tab, ended by CR LF, empty; 1300 rows, more than are looked at one by one.
    std::string bytes;
    for (int i = 0; i < 100; ++i)
        bytes += "eins zwei drei vier fuenf sechs sieben\tacht neun zehn elf\r\n\r\n" + std::string(100, 'x') + "\r\n"
                 + std::string(50, 'y') + " kurz\r\n";
    control().setText(bytes);
    const int length = text->characterCount();
    // The slow but obvious way to get the expected answer. The end counts as included: {0, 1}
    // covers characters 0 and 1, and offset length is the caret position after the last one.
    const auto union_ = [&](int start, int end) {
        // Starts as a null rectangle, which does not enlarge a union.
        QRect rect;
        for (int offset = std::max(start, 0); offset <= std::min(end, length); ++offset)
            rect |= text->characterRect(offset);
        return rect;
    };
    // Hides the fixture's memo within this test; rangeRect is a method of MemoAccessible and not
    // of Qt's interface.
    auto* memo = static_cast<MemoAccessible*>(accessible);
    // Besides ordinary ranges, these reach beyond either end of the text or to the limits of int,
    // where a careless end + 1 would overflow. {-5, 0} touches the first character alone.
    const std::vector<std::pair<int, int>> ranges = {
        {0, 1},
        {3, 40},
        {40, 70},
        {0, length},
        {-100000000, 100000000},
        {5000, 9000},
        {100, 20000},
        {length, length + 5},
        {INT_MIN, INT_MAX},
        {length - 1, INT_MAX},
        {-5, 0},
    };
    for (const auto& [start, end] : ranges) {
        SCOPED_TRACE(testing::Message() << start << "-" << end);
        EXPECT_EQ(memo->rangeRect(start, end), union_(start, end));
    }
    // Wholly outside the text, on either side: an empty rectangle, not the nearest character.
    EXPECT_EQ(memo->rangeRect(length + 1, INT_MAX), QRect());
    EXPECT_EQ(memo->rangeRect(INT_MIN, -1), QRect());
}

TEST_F(MemoAccessibleTest, oneAnswerHoldsAtMostTheTextLimit)
{
    const int length = MemoAccessible::textLimit + 1000;
    std::string bytes(static_cast<std::size_t>(length), 'a');
    // Puts three distinct letters across the limit, at textLimit - 1 to textLimit + 1. In a text
    // of nothing but "a" a cut that is off by one would go unseen.
    bytes.replace(MemoAccessible::textLimit - 1, 3, "bcd");
    control().setText(bytes);
    const QString whole = QString::fromStdString(bytes);
    // The answer is cut at its end, so it finishes with the "b".
    EXPECT_EQ(text->text(0, length), whole.first(MemoAccessible::textLimit));
    EXPECT_EQ(text->text(INT_MIN, INT_MAX), whole.first(MemoAccessible::textLimit));
    // The limit counts from the start of the range, not of the text: from 2 on it reaches to
    // textLimit + 1, the "d".
    EXPECT_EQ(text->text(2, length), whole.sliced(2, MemoAccessible::textLimit));
    // These last 1005 characters lie within the limit and come whole, although they cross that
    // position in the text.
    EXPECT_EQ(text->text(length - 1005, INT_MAX), whole.sliced(length - 1005));
}

TEST_F(MemoAccessibleTest, boundedRangesAreTheCharactersShownInARectangle)
{
    control().setText("Hallo Welt\r\nzwei");
    auto* memo = static_cast<MemoAccessible*>(accessible);
    const QRect first = text->characterRect(0);
    // Offset 15 is the "i" of "zwei", the last character: the first row takes 12 offsets with its
    // CR LF, the second 12 to 15.
    const QRect lastShown = text->characterRect(15);
    using Ranges = QList<std::pair<int, int>>;
    const QRect everything(first.topLeft() - QPoint(50, 50), QSize(2000, 2000));
    // One range for each row, even if they adjoin; the CR LF belongs to the first.
    EXPECT_EQ(memo->boundedRanges(everything, 0, 0), (Ranges{{0, 12}, {12, 16}}));
    // Cells 1 to 3 of the first row, with a piece of cell 0 and of cell 4.
    const QRect cut(first.left() + 3, first.top(), 4 * first.width(), first.height());
    EXPECT_EQ(memo->boundedRanges(cut, 0, 0), (Ranges{{0, 5}}));
    EXPECT_EQ(memo->boundedRanges(cut, MemoAccessible::ClipLower, 0), (Ranges{{1, 5}}));
    EXPECT_EQ(memo->boundedRanges(cut, MemoAccessible::ClipUpper, 0), (Ranges{{0, 4}}));
    EXPECT_EQ(memo->boundedRanges(cut, MemoAccessible::ClipLower | MemoAccessible::ClipUpper, 0), (Ranges{{1, 4}}));
    // Half of the second row's height.
    const QRect half(lastShown.left(), lastShown.top() + lastShown.height() / 2, lastShown.width(), 100);
    EXPECT_EQ(memo->boundedRanges(half, 0, 0), (Ranges{{15, 16}}));
    EXPECT_EQ(memo->boundedRanges(half, 0, MemoAccessible::ClipLower), Ranges());
    EXPECT_EQ(memo->boundedRanges(QRect(-100, -100, 10, 10), 0, 0), Ranges());
}

// Qt's bridge pads an insertion with NULs to whatever length the caller gives.
TEST_F(MemoAccessibleTest, insertionEndsAtItsFirstNulAndWhereTheTextIsFull)
{
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    control().setText("ab");
    // Four characters. The euro sign is one of them here and one byte, 0x80, in the control.
    QString padded = QString::fromUtf8("x\ny€");
    padded.resize(1 << 24);
    // resize leaves the added characters uninitialised, so they are set to NUL explicitly. The
    // insertion must stop at index 4 and not bring in the 16 million NULs.
    std::fill(padded.begin() + 4, padded.end(), QChar(u'\0'));
    editable->insertText(1, padded);
    // The literal is split because in "\x80b" the "b" would be read as another hexadecimal digit.
    EXPECT_EQ(control().text(), "ax\r\ny\x80"
                                "b");

    control().setText("ab");
    // With "ab" in the control there is room for six more bytes, so six of the letters go in. The
    // capacity stays in force for the cases below.
    control().setCapacity(8);
    editable->insertText(1, QString(1 << 20, QChar(u'z')));
    EXPECT_EQ(control().text(), "azzzzzzb");
    control().setText("ab");
    // Each LF takes two bytes as CR LF, so the six free bytes hold three of them.
    editable->insertText(1, QString(1 << 20, QChar(u'\n')));
    EXPECT_EQ(control().text(), "a\r\n\r\n\r\nb") << "no CR without its LF at the limit";
    // Replacing everything frees the two bytes at the ends too, so all eight are filled. The end
    // INT_MAX is brought back to the text's length.
    editable->replaceText(0, INT_MAX, QString(1 << 20, QChar(u'q')));
    EXPECT_EQ(control().text(), "qqqqqqqq");
}

TEST_F(MemoAccessibleTest, caretSelectionAndGeometryGoThroughTheControl)
{
    control().setText("eins zwei\r\ndrei");
    text->setCursorPosition(5);
    EXPECT_EQ(control().caret(), 5);
    EXPECT_EQ(text->selectionCount(), 0);

    // Start may lie after end: the first offset becomes the anchor and the second the caret, so a
    // selection made backwards keeps its direction.
    text->setSelection(0, 11, 5);
    EXPECT_EQ(control().anchor(), 11);
    EXPECT_EQ(control().caret(), 5);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(text->selectionCount(), 1);
    // Reported in ascending order, whatever side the caret is on.
    EXPECT_EQ(std::pair(start, end), std::pair(5, 11));
    // Removes the selection and not the text; the caret stays where it was.
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(control().caret(), 5);

    // The first character, one within a word, the first of the second row and the last one.
    for (const int offset : {0, 6, 11, 14}) {
        SCOPED_TRACE(offset);
        const QRect rect = text->characterRect(offset);
        const Offset row = control().lineFromChar(offset);
        // Cells are measured in the viewport, while accessibility uses screen coordinates, so the
        // corner is mapped.
        EXPECT_EQ(rect,
                  QRect(memo->viewport()->mapToGlobal(memo->cellRect(row, offset - control().lineIndex(row)).topLeft()),
                        QSize(TMemo::cellWidth, memo->rowHeight())));
        // The way back: the centre of a character's rectangle must lead to the same offset.
        EXPECT_EQ(text->offsetAtPoint(rect.center()), offset);
    }
    // A point left of the text answers -1 and not the nearest character.
    EXPECT_EQ(text->offsetAtPoint(memo->viewport()->mapToGlobal(QPoint(-3, 5))), -1);
}

TEST_F(MemoAccessibleTest, characterExtentsFollowTabsAsTheyAreDrawn)
{
    control().setText("a\tb\r\nc");
    // The screen rectangle of a run of cells in the first row. The column is a cell as drawn,
    // which after a tab is no longer the character's offset.
    const auto cells = [&](Offset column, int count) {
        return QRect(memo->viewport()->mapToGlobal(memo->cellRect(0, column).topLeft()),
                     QSize(count * TMemo::cellWidth, memo->rowHeight()));
    };
    // "a" takes cell 0 and the tab runs from cell 1 to the stop at 8, hence seven cells for one
    // character.
    EXPECT_EQ(text->characterRect(1), cells(1, 7));  // the tab, up to its stop
    EXPECT_EQ(text->characterRect(2), cells(8, 1));
    EXPECT_EQ(text->characterRect(3), cells(9, 1));  // the CR after it
    // Cell 5 lies in the middle of the tab, so it answers the tab's offset 1 and not 5.
    EXPECT_EQ(text->offsetAtPoint(cells(5, 1).center()), 1);
    EXPECT_EQ(text->offsetAtPoint(text->characterRect(2).center()), 2);
}

TEST_F(MemoAccessibleTest, editingIsUndoableAndRespectsReadOnly)
{
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    control().setText("eins zwei");
    // The LF is stored as CR LF and the euro sign as 0x80, so six characters become seven bytes.
    editable->insertText(4, QString::fromUtf8(" und\n€"));
    EXPECT_EQ(control().text(), "eins und\r\n\x80 zwei");
    editable->replaceText(0, 4, "drei");
    EXPECT_EQ(control().text(), "drei und\r\n\x80 zwei");
    // The end is excluded: offsets 4 to 7 are " und", and the break from 8 on stays.
    editable->deleteText(4, 8);
    EXPECT_EQ(control().text(), "drei\r\n\x80 zwei");
    // Takes back the deletion alone; the replacement before it is a step of its own.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(control().text(), "drei und\r\n\x80 zwei");

    memo->setReadOnly(true);
    // Both calls must be ignored, which the unchanged text below shows.
    editable->deleteText(0, 4);
    editable->insertText(0, "x");
    EXPECT_EQ(control().text(), "drei und\r\n\x80 zwei");
}

struct EventCase {
    const char* name;
    std::function<void(TMemo*)> action;
    // The lines that describe must give, in the order sent.
    std::vector<std::string> events;
};

// What a screen reader hears while the text is edited: the exact text that
// went in or out where it did, then where the caret and selection went.
TEST_F(MemoAccessibleTest, eventsFollowEveryEdit)
{
    recordEvents();
    // The cases build on one another: each starts with the text and caret that the one before it
    // left, so they cannot be reordered. Delete at offset 0 brings no caret event, as the caret
    // stays put. In the last case four blanks stand for the four characters of "p\r\nq".
    const std::vector<EventCase> cases = {
        {"typing", [](TMemo* m) { QTest::keyClicks(m, "ab"); }, {"+0 a", "caret 1", "+1 b", "caret 2"}},
        {"Enter", [](TMemo* m) { QTest::keyClick(m, Qt::Key_Return); }, {"+2 \r\n", "caret 4"}},
        {"Backspace takes CR LF", [](TMemo* m) { QTest::keyClick(m, Qt::Key_Backspace); }, {"-2 \r\n", "caret 2"}},
        {"Shift+Home selects",
         [](TMemo* m) { QTest::keyClick(m, Qt::Key_Home, Qt::ShiftModifier); },
         {"selection 0-2", "caret 0"}},
        {"typing over the selection",
         [](TMemo* m) { QTest::keyClicks(m, "x"); },
         {"~0 ab>x", "selection 1-1", "caret 1"}},
        {"undo",
         [](TMemo* m) { QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier); },
         {"~0 x>ab", "selection 0-2", "caret 0"}},
        {"redo",
         [](TMemo* m) { QTest::keyClick(m, Qt::Key_Y, Qt::ControlModifier); },
         {"~0 ab>x", "selection 1-1", "caret 1"}},
        {"Home moves the caret only", [](TMemo* m) { QTest::keyClick(m, Qt::Key_Home); }, {"caret 0"}},
        {"Delete", [](TMemo* m) { QTest::keyClick(m, Qt::Key_Delete); }, {"-0 x"}},
        {"paste",
         [](TMemo* m) {
             QGuiApplication::clipboard()->setText("p\nq");
             m->paste();
         },
         {"+0 p\r\nq", "caret 4"}},
        {"text set from outside: the old text is known by its length only",
         [](TMemo* m) {
             m->control().setText("neu");
             // The announcement of a text set directly on the control is due only when the event
             // loop runs.
             QCoreApplication::processEvents();
         },
         {"~0     >neu", "caret 0"}},
    };
    for (const EventCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.action(memo);
        EXPECT_EQ(takeEvents(), testCase.events);
    }
}

TEST_F(MemoAccessibleTest, noTextEventsForAChangeTooLargeToCompare)
{
    // Set before recording starts, since only the later steps are of interest.
    control().setText(std::string(MemoAnnouncer::wholeTextLimit + 10, 'w'));
    recordEvents();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, "x");
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    // A typed character is still announced with its text, however long the memo is. The undo
    // afterwards brings just the caret's move. substr(6) drops "caret " to leave the number, which
    // is also the offset where the "x" goes in.
    const std::string caretAtEnd = "caret " + std::to_string(MemoAnnouncer::wholeTextLimit + 10);
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{caretAtEnd, "+" + caretAtEnd.substr(6) + " x",
                                        "caret " + std::to_string(MemoAnnouncer::wholeTextLimit + 11), caretAtEnd}));
}

// Neither is the text sent when a paste brings in or replaces more than that.
TEST_F(MemoAccessibleTest, noTextEventsForAPasteTooLargeToSend)
{
    const auto large = static_cast<std::size_t>(MemoAnnouncer::wholeTextLimit + 10);
    const std::string caretAfterLarge = "caret " + std::to_string(large);
    // In the first case the pasted text is too large, in the second the one it replaces, though
    // only a "p" comes in. The caret and the selection are announced all the same.
    const struct {
        const char* name;
        std::string text;
        std::string pasted;
        std::vector<std::string> events;
    } cases[] = {
        {"into an empty text", "", std::string(large, 'p'), {caretAfterLarge}},
        {"over a large selection", std::string(large, 'w'), "p", {"selection 1-1", "caret 1"}},
    };
    recordEvents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control().setText(c.text);
        control().select(0, control().textLength());
        // Lets the events for the new text and selection come out now, so that the next line can
        // discard them and only the paste is compared.
        QCoreApplication::processEvents();
        takeEvents();
        QGuiApplication::clipboard()->setText(QString::fromStdString(c.pasted));
        memo->paste();
        EXPECT_EQ(takeEvents(), c.events);
    }
}

}  // namespace
