#include "TextOffer.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Another program over X11 asks for bytes and gets UTF-8 made straight from
// the control's bytes; this program asks for Unicode. Both with LF breaks.
TEST(TextOffer, givesUtf8ToBytesAndUnicodeToText)
{
    const std::string bytes = "Gr\xFC\xDF\r\n\x80 \x99\r\n" + std::string(40, 'x') + "\r\n\x81";
    TextOffer offer(bytes);
    const QString expected = QString::fromUtf8("Grüß\n€ ™\n") + QString(40, u'x') + u'\n' + QChar(0x81);
    EXPECT_TRUE(offer.formats().contains("text/plain"));
    EXPECT_TRUE(offer.formats().contains("text/plain;charset=utf-8"));
    EXPECT_EQ(offer.text(), expected);
    EXPECT_EQ(offer.data("text/plain"), expected.toUtf8());
    EXPECT_EQ(offer.data("text/plain;charset=utf-8"), expected.toUtf8());

    offer.withdraw();
    EXPECT_TRUE(offer.formats().isEmpty());
    EXPECT_TRUE(offer.text().isEmpty());
    EXPECT_TRUE(offer.data("text/plain").isEmpty());
}

// A transfer to another program holds the bytes past the offer's end; a
// withdrawn offer has none.
TEST(TextOffer, bytesOutliveTheOfferButNotItsWithdrawal)
{
    std::shared_ptr<const std::string> held;
    {
        TextOffer offer(std::string("a\r\nb"));
        held = offer.bytes();
        TextOffer withdrawn(std::string("c"));
        withdrawn.withdraw();
        EXPECT_EQ(withdrawn.bytes(), nullptr);
    }
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(*held, "a\r\nb");
    std::string selected = "alt";
    TextOffer live(std::function<std::string()>([&] { return selected; }));
    selected = "neu";
    EXPECT_EQ(*live.bytes(), "neu");
}

// The primary selection's offer reads the bytes when asked.
TEST(TextOffer, liveOfferReadsTheBytesWhenAsked)
{
    std::string selected = "alt";
    TextOffer offer(std::function<std::string()>([&] { return selected; }));
    selected = "neu\r\n\xE4";
    EXPECT_EQ(offer.text(), QString::fromUtf8("neu\nä"));
    EXPECT_EQ(offer.data("text/plain;charset=utf-8"), QByteArray("neu\n\xC3\xA4"));
}

}  // namespace
