#include "DescriptionFileFixture.h"
#include "LineBreaks.h"
#include "ReferenceModel.h"
#include "TextEditing.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

TEST_F(DescriptionFileTest, loadsNormalizedTextAndSavesItBack)
{
    const struct {
        const char* name;
        std::string file;
        std::string before;
        std::string loaded;
    } cases[] = {
        {"LF only", "Zeile 1\nZeile 2\n", "", "Zeile 1\r\nZeile 2\r\n"},
        {"lone CR at the end", "Ende\r", "", "Ende\r\n"},
        {"LF CR", "a\n\rb", "", "a\r\n\r\nb"},
        {"CR CR LF", "a\r\r\nb", "", "a\r\n\r\nb"},
        {"NUL in the middle", std::string("vor\0nach\n", 9), "", "vor"},
        {"empty file over a text", "", "alter Text\r\n", ""},
        {"all bytes", allBytes(), "x", allBytes()},
        {"no final break", "Programname : Kladdo", "", "Programname : Kladdo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(control.setText(c.before));
        control.select(0, static_cast<EditControl::Offset>(c.before.size()));
        loadFromFile(control, writeFile("geladen.diz", c.file));
        EXPECT_EQ(control.text(), c.loaded);
        EXPECT_EQ(control.caret(), 0);
        EXPECT_FALSE(control.hasSelection());
        EXPECT_TRUE(control.redrawEnabled());

        const fs::path saved = pathOf("gespeichert.diz");
        saveToFile(control, saved);
        EXPECT_EQ(readFile(saved), c.loaded);
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"geladen.diz", "gespeichert.diz"}));
}

TEST_F(DescriptionFileTest, contentEqualToTheTextKeepsCaretSelectionAndUndo)
{
    const std::string current = "Erste\r\nZweite";
    const struct {
        std::string file;
        std::string loaded;  // empty: the text is kept as it was
    } cases[] = {
        {"Erste\nZweite", ""},
        {"Erste\r\nZweite", ""},
        {std::string("Erste\r\nZweite\0", 14), current},
        {"Erste\r\nZweite\r\n", "Erste\r\nZweite\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        ASSERT_TRUE(control.setText("Erste\r\nZweit"));
        control.select(12, 12);
        TextEditing(control).typeText("e");
        control.select(9, 3);
        ASSERT_TRUE(control.canUndo());

        loadFromFile(control, writeFile("gleich.diz", c.file));
        const bool kept = c.loaded.empty();
        EXPECT_EQ(control.text(), kept ? current : c.loaded);
        EXPECT_EQ(control.anchor(), kept ? 9 : 0);
        EXPECT_EQ(control.caret(), kept ? 3 : 0);
        EXPECT_EQ(control.canUndo(), kept);
    }
}

TEST_F(DescriptionFileTest, drawingIsOffWhileTheTextIsSet)
{
    std::vector<bool> drawingAtChange;
    control.setChangeHandler([&] { drawingAtChange.push_back(control.redrawEnabled()); });
    loadFromFile(control, writeFile("neu.diz", "neu\n"));
    EXPECT_EQ(drawingAtChange, (std::vector<bool>{false, true}));
}

TEST_F(DescriptionFileTest, openFailureNamesTheFullPathAndLeavesTheText)
{
    fs::create_directory(folder / "Ordner");
    const fs::path cases[] = {pathOf("fehlt.diz"), pathOf("fehlt %s %n %d.diz"), pathOf("Ordner"), ""};
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(control.setText("bleibt"));
        control.select(1, 4);
        expectFailure<EFOpenError>([&] { loadFromFile(control, path); }, withPath(openFailure, path));
        EXPECT_EQ(control.text(), "bleibt");
        EXPECT_EQ(control.anchor(), 1);
        EXPECT_EQ(control.caret(), 4);
        EXPECT_TRUE(control.redrawEnabled());
    }
}

TEST_F(DescriptionFileTest, textOverCapacityIsRefusedWithDrawingBackOn)
{
    control.setCapacity(10);
    const fs::path path = writeFile("gross.diz", "elf Zeichen");
    expectFailure<EInvalidOperation>([&] { loadFromFile(control, path); }, capacityFailure);
    EXPECT_TRUE(control.redrawEnabled());

    // Only what comes before the NUL has to fit.
    loadFromFile(control, writeFile("klein.diz", std::string("kurz\0und lang", 13)));
    EXPECT_EQ(control.text(), "kurz");
}

// The file is read a block at a time: a CR LF split between two reads is
// one pair, a CR at the end of one read before something else is lone.
TEST_F(DescriptionFileTest, lineBreaksAcrossReadsAreNormalizedLikeAnyOther)
{
    const struct {
        std::string_view inFile;
        std::string_view inText;
    } breaks[] = {{"\r\n", "\r\n"}, {"\r", "\r\n"}, {"\n", "\r\n"}, {"\n\r", "\r\n\r\n"}, {"\r\r\n", "\r\n\r\n"}};
    std::string file;
    std::string expected;
    int next = 0;
    for (std::size_t boundary = 4096; boundary <= (std::size_t{1} << 18); boundary += 4096) {
        for (std::size_t before = 0; before < 3; ++before) {  // the break ends just before, at or after the boundary
            const auto& lineBreak = breaks[next++ % std::size(breaks)];
            const std::size_t end = file.size() + lineBreak.inFile.size();
            const std::size_t fill = std::max<std::size_t>(1, boundary + before - std::min(boundary + before, end - 1));
            file.append(fill, 'x').append(lineBreak.inFile);
            expected.append(fill, 'x').append(lineBreak.inText);
        }
    }
    file += "\r";  // a lone CR as the very last byte
    expected += "\r\n";
    loadFromFile(control, writeFile("bloecke.diz", file));
    const std::string loaded = control.text();
    const auto differs = std::mismatch(loaded.begin(), loaded.end(), expected.begin(), expected.end());
    EXPECT_EQ(differs.first - loaded.begin(), static_cast<std::ptrdiff_t>(loaded.size())) << "of " << loaded.size();
    EXPECT_EQ(loaded.size(), expected.size());
}

// Each block read is scanned once: in place while its breaks are CR LF,
// copied in spread after a block with lone breaks, and counted first when it
// has more of them than room. Whatever the mix and wherever the blocks
// change, the text and its rows are those of the whole file at once.
TEST_F(DescriptionFileTest, everyMixOfBlocksGivesTheTextAndRowsOfTheWholeFile)
{
    const std::function<std::string(std::mt19937&)> pieces[] = {
        [](std::mt19937& random) {  // lines ending in CR LF, some longer than a row, with blanks to wrap at
            return std::string(std::uniform_int_distribution<int>(0, 90)(random), 'w').replace(0, 0, "a b  c ")
                   + "\r\n";
        },
        [](std::mt19937& random) { return std::string(std::uniform_int_distribution<int>(0, 50)(random), 'l') + "\n"; },
        [](std::mt19937& random) { return std::string(std::uniform_int_distribution<int>(0, 50)(random), 'r') + "\r"; },
        [](std::mt19937& random) {  // short lines that tabs make wider than a row, and tabs at the row's end
            std::string line(std::uniform_int_distribution<int>(0, 44)(random), 't');
            for (char& byte : line)
                byte = "t\t "[std::uniform_int_distribution<int>(0, 2)(random)];
            return line + "\r\n";
        },
        [](std::mt19937&) { return std::string(300, '\n'); },  // more lone breaks than the room of a block
        [](std::mt19937&) { return std::string(70000, 'x'); },  // a word over more than a block
        [](std::mt19937& random) {  // anything
            std::string bytes(std::uniform_int_distribution<int>(0, 40)(random), ' ');
            for (char& byte : bytes)
                byte = " a\r\n"[std::uniform_int_distribution<int>(0, 3)(random)];
            return bytes;
        },
    };
    std::mt19937 random(2024);
    for (int file = 0; file < 6; ++file) {
        SCOPED_TRACE(file);
        std::string bytes;
        for (std::size_t stretch = 0; bytes.size() < 600000; ++stretch) {
            // One kind of piece for a stretch of about a block, so that blocks of one kind follow each other
            // and kinds change inside blocks; the first file puts lines ending in CR LF before every other kind.
            const std::size_t kind = file > 0           ? std::uniform_int_distribution<std::size_t>(0, 99)(random)
                                     : stretch % 2 == 0 ? 0
                                                        : 1 + stretch / 2;
            const auto& piece = pieces[kind % std::size(pieces)];
            for (const std::size_t end =
                     bytes.size() + std::uniform_int_distribution<std::size_t>(20000, 100000)(random);
                 bytes.size() < end;)
                bytes += piece(random);
        }
        if (file % 3 == 1)
            bytes.back() = '\r';
        if (file % 3 == 2)
            bytes.insert(bytes.size() - 100000, 1, '\0');

        loadFromFile(control, writeFile("gemischt.diz", bytes));
        const std::string expected = normalizePastedText(bytes);
        const std::string loaded = control.text();
        ASSERT_EQ(loaded.size(), expected.size());
        ASSERT_TRUE(loaded == expected) << "differs from byte "
                                        << std::mismatch(loaded.begin(), loaded.end(), expected.begin()).first
                                               - loaded.begin();
        ReferenceModel model(control.wrapWidth());
        model.replaceSel(expected);
        std::vector<EditControl::Offset> rows;
        for (EditControl::Offset row = 0; row < control.lineCount(); ++row)
            rows.push_back(control.lineIndex(row));
        EXPECT_EQ(rows, model.rowStarts());
        control.checkInvariants();
    }
}

TEST_F(DescriptionFileTest, saveWritesExactlyTheTextAndReplacesWithoutAsking)
{
    const struct {
        const char* name;
        const char* old;  // nullptr: no file yet
        std::string text;
    } cases[] = {
        {"new file", nullptr, "Programname : \r\nVersion"},
        {"empty text over a file", "alter Inhalt", ""},
        {"empty text, new file", nullptr, ""},
        {"longer text", "kurz", "viel l\xE4ngerer Text\r\n\r\n"},
        {"shorter text", "ein recht langer alter Inhalt", "kurz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = pathOf("FILE_ID.DIZ");
        fs::remove(path);
        if (c.old)
            writeFile("FILE_ID.DIZ", c.old);
        save(c.text, path);
        EXPECT_EQ(readFile(path), c.text);
        EXPECT_EQ(entries(), std::set<std::string>{"FILE_ID.DIZ"});
    }
}

TEST_F(DescriptionFileTest, saveFailureNamesTheFullPathAndLeavesNothingBehind)
{
    fs::create_directory(folder / "Ordner");
    const fs::path cases[] = {
        pathOf("fehlt/FILE_ID.DIZ"), pathOf("Ordner"), pathOf("Ordner") / "", pathOf("%s %n %d/FILE_ID.DIZ"), "",
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        EditControl text;
        ASSERT_TRUE(text.setText("Inhalt"));
        expectFailure<EFCreateError>([&] { saveToFile(text, path); }, withPath(createFailure, path));
        EXPECT_EQ(entries(), std::set<std::string>{"Ordner"});
        EXPECT_TRUE(fs::is_empty(folder / "Ordner"));
    }
}

// The text goes to the file from the pieces the control keeps it in: more
// of them than one system call takes, with gaps inside blocks after edits.
TEST_F(DescriptionFileTest, saveWritesTheTextFromEveryPieceOfItsStorage)
{
    EditControl pieces(EditControl::defaultWrapWidth, 16);
    TextEditing piecesEditing(pieces);
    std::string text;
    for (int line = 0; line < 2000; ++line)
        text += "Zeile " + std::to_string(line) + " mit etwas Text\r\n";
    ASSERT_TRUE(pieces.setText(text));
    for (const EditControl::Offset place : {5, 30000, 17, 52000}) {
        pieces.select(place, place + 3);
        piecesEditing.typeText("\xE4");
    }
    ASSERT_GT(pieces.textPieces().size(), std::size_t{3000});
    const fs::path path = pathOf("FILE_ID.DIZ");
    const fs::path other = pathOf("zweiter Name");
    saveToFile(pieces, path);
    EXPECT_EQ(readFile(path), pieces.text());
    fs::create_hard_link(path, other);  // now written in place
    piecesEditing.typeText("!");
    saveToFile(pieces, path);
    EXPECT_EQ(readFile(other), pieces.text());
}

TEST_F(DescriptionFileTest, fileWithTwoNamesIsWrittenInPlace)
{
    const fs::path path = writeFile("FILE_ID.DIZ", "ein alter, langer Inhalt");
    const fs::path other = pathOf("zweiter Name");
    fs::create_hard_link(path, other);

    for (const std::string text : {"neu", "neu und l\xE4nger als der alte Inhalt war"}) {
        save(text, path);
        EXPECT_EQ(readFile(path), text);
        EXPECT_EQ(readFile(other), text);
        EXPECT_TRUE(fs::equivalent(path, other));
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"FILE_ID.DIZ", "zweiter Name"}));
}

}  // namespace
