// The social building blocks: portraits, presence, the gift strip, stored photos and the photo
// prepared for upload.
#include "file_selector/desktop_file_picker.h"
#include "public/gift_kind.h"
#include "public/photo_base64.h"
#include "public/portrait_photo_cache.h"
#include "public/presence_status_label.h"
#include "public/profile_photo_encoder.h"
#include "public/profile_portrait.h"
#include "public/received_gifts_strip.h"
#include "social_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QVBoxLayout>

using namespace SocialTesting;

namespace {

// Photos reach the portrait and the decoder as Base64 text, so this turns raw picture bytes into
// that Latin-1 string form.
QString base64Of(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// loadFromData leaves the image null when Qt cannot read the bytes, so a failed decoding shows up
// as a null image with size (0, 0).
QImage decoded(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

TEST(ProfilePortraitTest, ShowsThePhotoTheAvatarOrThePersonIcon)
{
    // The cache is one process-wide instance shared by every test here, so it is emptied first;
    // otherwise photos decoded by earlier tests would change what is shown.
    PortraitPhotoCache::instance().clear();
    const QString png = base64Of(Pictures::encoded(QSize(40, 30), "PNG"));
    struct Case
    {
        const char *name;
        int avatarIndex;
        std::optional<QString> photo;
        ProfilePortrait::Shown shown;
        int avatar;
    };
    // Indexes 0, 6 and -3 fall back to avatar 1 while 4 is kept. An empty string counts as no
    // photo, and text that is not Base64 or not ASCII falls back to the avatar. Only Base64 that
    // decodes to bytes that are no picture shows the person icon.
    const Case cases[] = {
        {"index 0 without photo", 0, std::nullopt, ProfilePortrait::Shown::Avatar, 1},
        {"index 6", 6, std::nullopt, ProfilePortrait::Shown::Avatar, 1},
        {"index -3", -3, std::nullopt, ProfilePortrait::Shown::Avatar, 1},
        {"index 4", 4, std::nullopt, ProfilePortrait::Shown::Avatar, 4},
        {"an empty photo", 3, QString(), ProfilePortrait::Shown::Avatar, 3},
        {"a data URI", 2, QStringLiteral("data:image/png;base64,") + png, ProfilePortrait::Shown::Photo, 2},
        {"bare Base64 with blanks around", 2, QStringLiteral("  ") + png + QStringLiteral("\n"),
         ProfilePortrait::Shown::Photo, 2},
        {"not Base64", 3, QStringLiteral("not base64 at all!"), ProfilePortrait::Shown::Avatar, 3},
        {"not ASCII", 3, QStringLiteral("ÿÿÿÿ"), ProfilePortrait::Shown::Avatar, 3},
        {"bytes that are no picture", 3, base64Of("just some text, no picture"), ProfilePortrait::Shown::PersonIcon, 3},
    };
    for (const Case &c : cases) {
        ProfilePortrait portrait(c.avatarIndex, c.photo, 64);
        EXPECT_EQ(portrait.shown(), c.shown) << c.name;
        // The avatar number is only checked where the avatar is what shows; for a photo or the
        // icon the case's avatar field is not read.
        if (c.shown == ProfilePortrait::Shown::Avatar) {
            EXPECT_EQ(portrait.shownAvatar(), c.avatar) << c.name;
        }
    }
}

TEST(ProfilePortraitTest, DecodesAPhotoOnlyOnceForItsSizeAndRatio)
{
    PortraitPhotoCache &cache = PortraitPhotoCache::instance();
    cache.clear();
    const QString photo = base64Of(Pictures::encoded(QSize(600, 400), "JPEG"));
    {
        // decodeCount counts real decodings. Building first, setting the same photo again and
        // building second, all at size 64, must add up to one decoding.
        ProfilePortrait first(1, photo, 64);
        EXPECT_EQ(first.shown(), ProfilePortrait::Shown::Photo);
        // The same photo again (a refresh rebuilds the portrait) decodes nothing.
        first.setPortrait(2, photo);
        ProfilePortrait second(1, photo, 64);
        EXPECT_EQ(second.shown(), ProfilePortrait::Shown::Photo);
        EXPECT_EQ(cache.decodeCount(), 1);
        // Another size is another decoding, straight to that size.
        ProfilePortrait large(1, photo, 108);
        EXPECT_EQ(cache.decodeCount(), 2);
    }
    // The 64-pixel picture at ratio 1.0 was already decoded by the portraits above, so the count
    // stays 2. The 600 by 400 photo scaled to height 64 keeps its 3:2 shape, giving width 96.
    const QImage small = cache.picture(PortraitPhotoCache::photoKey(photo), {}, 64, 1.0);
    EXPECT_EQ(small.height(), 64);
    EXPECT_EQ(small.width(), 96);
    EXPECT_EQ(cache.decodeCount(), 2);
}

TEST(ProfilePortraitTest, APhotoBeyondTheBoundsShowsThePersonIcon)
{
    PortraitPhotoCache::instance().clear();
    // One pixel past ProfilePhotoEncoder::kMaxSide on one side is enough for the portrait to
    // refuse the photo, though the file itself is tiny.
    const QString tooWide = base64Of(Pictures::encoded(QSize(ProfilePhotoEncoder::kMaxSide + 1, 2), "PNG"));
    ProfilePortrait wide(1, tooWide, 64);
    EXPECT_EQ(wide.shown(), ProfilePortrait::Shown::PersonIcon);

    QByteArray huge = Pictures::encoded(QSize(8, 8), "PNG");
    // Appending kMaxPhotoBytes zero bytes after a readable 8 by 8 PNG makes the bytes longer than
    // kMaxPhotoBytes while the picture still starts valid, so only the length can cause the
    // refusal.
    huge.append(QByteArray(PortraitPhotoCache::kMaxPhotoBytes, '\0'));
    ProfilePortrait heavy(1, base64Of(huge), 64);
    EXPECT_EQ(heavy.shown(), ProfilePortrait::Shown::PersonIcon);
}

TEST(PhotoBase64Test, ReadsDataUrisAndBareBase64)
{
    EXPECT_EQ(decodePhotoBase64(std::nullopt), std::nullopt);
    // Both no value and an empty string give no bytes rather than an empty array.
    EXPECT_EQ(decodePhotoBase64(QString()), std::nullopt);
    EXPECT_EQ(decodePhotoBase64(QStringLiteral("aGVsbG8=")), QByteArray("hello"));
    // Blanks around are trimmed and the data URI header is cut away, leaving the Base64 payload.
    EXPECT_EQ(decodePhotoBase64(QStringLiteral(" data:text/plain;base64,aGVsbG8= ")), QByteArray("hello"));
    // Only the header up to the first comma goes.
    EXPECT_EQ(decodePhotoBase64(QStringLiteral("data:a,aGVs,bG8=")), std::nullopt);
    // A trailing character outside the Base64 alphabet rejects the whole string instead of being
    // skipped.
    EXPECT_EQ(decodePhotoBase64(QStringLiteral("aGVsbG8=!")), std::nullopt);
}

TEST(PresenceStatusLabelTest, SaysOnlineAtATableOrNotOnline)
{
    struct Case
    {
        bool online;
        bool atTable;
        const char *text;
        QRgb colour;
    };
    // Not being online wins over being at a table: both offline rows expect the same text and
    // colour.
    const Case cases[] = {
        {true, true, "Online · at a table", 0xFF4ADE80},
        {true, false, "Online", 0xFF00E5FF},
        {false, true, "Not online", 0xFF8A93A0},
        {false, false, "Not online", 0xFF8A93A0},
    };
    for (const Case &c : cases) {
        // The third argument picks the compact form; the width check below expects the compact
        // label to be narrower than the full one.
        PresenceStatusLabel label(c.online, c.atTable, true);
        EXPECT_EQ(label.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(label.colour().rgba(), c.colour);
        // Only an online dot glows.
        EXPECT_EQ(label.glows(), c.online);
    }
    PresenceStatusLabel compact(true, false, true);
    PresenceStatusLabel full(true, false, false);
    EXPECT_LT(compact.sizeHint().width(), full.sizeHint().width());
}

TEST(ReceivedGiftsStripTest, ShowsAllFiveKindsInCatalogueOrder)
{
    struct Case
    {
        QMap<QString, qint64> counts;
        QList<qint64> shown;
    };
    // Counts come back as five slots in catalogue order. A key not in the catalogue, such as
    // "rose", is dropped, and a missing kind shows 0. So trophy 1, chips 12 and champagne 4 become
    // {0, 12, 4, 0, 1}.
    const Case cases[] = {
        {{{QStringLiteral("crown"), 3}}, {0, 0, 0, 3, 0}},
        {{}, {0, 0, 0, 0, 0}},
        {{{QStringLiteral("rose"), 9}, {QStringLiteral("clover"), 2}}, {2, 0, 0, 0, 0}},
        {{{QStringLiteral("trophy"), 1}, {QStringLiteral("chips"), 12}, {QStringLiteral("champagne"), 4}},
         {0, 12, 4, 0, 1}},
    };
    for (const Case &c : cases) {
        ReceivedGiftsStrip strip(c.counts);
        EXPECT_EQ(strip.shownCounts(), c.shown);
    }
    QStringList keys;
    for (const GiftKind &kind : GiftKind::catalogue())
        keys.append(kind.key);
    EXPECT_EQ(keys, (QStringList{"clover", "chips", "champagne", "crown", "trophy"}));
    EXPECT_EQ(GiftKind::find(QStringLiteral("crown"))->price, 1000);
}

TEST(ReceivedGiftsStripTest, WrapsItsColumnsWhereTheWidthRunsOut)
{
    ReceivedGiftsStrip strip({{QStringLiteral("chips"), 7}});
    // Sized by its own heightForWidth at 640 pixels, the strip fits all five columns in one row,
    // so columns 0 and 4 share a y.
    strip.resize(640, strip.heightForWidth(640));
    strip.show();
    SocialFixture::flush();
    EXPECT_EQ(strip.column(0)->y(), strip.column(4)->y());
    const int oneRow = strip.heightForWidth(640);
    // At 150 pixels the height must exceed twice the one-row height, so the columns have wrapped,
    // and column 4 ends up below column 0.
    const int narrow = strip.heightForWidth(150);
    EXPECT_GT(narrow, 2 * oneRow);
    strip.resize(150, narrow);
    // flush delivers the layout work queued by resize before any position is read.
    SocialFixture::flush();
    EXPECT_GT(strip.column(4)->y(), strip.column(0)->y());
}

// Every portrait state, the presence labels and the gift strip, side by side.
TEST(SocialPartsPictureTest, ShowsEveryPortraitStateThePresenceAndTheStrip)
{
    PortraitPhotoCache::instance().clear();
    QWidget board;
    // The stylesheet together with autoFillBackground gives the board a dark fill, so the saved
    // picture shows the parts against a background.
    board.setStyleSheet(QStringLiteral("background: #0A1628;"));
    board.setAutoFillBackground(true);
    // Layouts and widgets are parented to the board, which deletes them when it goes out of scope
    // at the end of the test.
    auto *column = new QVBoxLayout(&board);
    auto *portraits = new QHBoxLayout;
    // Avatars 1 to 5 come first; then a decodable JPEG and bytes that are no picture add the photo
    // and person-icon states.
    for (int i = 1; i <= 5; ++i)
        portraits->addWidget(new ProfilePortrait(i, std::nullopt, 64, &board));
    portraits->addWidget(new ProfilePortrait(1, base64Of(Pictures::encoded(QSize(300, 200), "JPEG")), 64, &board));
    portraits->addWidget(new ProfilePortrait(1, base64Of("no picture"), 64, &board));
    column->addLayout(portraits);
    column->addWidget(new PresenceStatusLabel(true, true, false, &board));
    column->addWidget(new PresenceStatusLabel(true, false, false, &board));
    column->addWidget(new PresenceStatusLabel(false, true, true, &board));
    column->addWidget(new ReceivedGiftsStrip({{QStringLiteral("crown"), 3}, {QStringLiteral("clover"), 12}}, &board));
    board.resize(620, 320);
    board.show();
    SocialFixture::flush();
    const QString path = SocialFixture::savePicture(&board, QStringLiteral("social_parts.png"));
    EXPECT_FALSE(QImage(path).isNull());
}

// ---------------------------------------------------------------------------------------------
// The photo as it goes out.

TEST(ProfilePhotoEncoderTest, DropsEveryMetadataBlockAndTurnsThePhotoUpright)
{
    // withExif adds an APP1 block with orientation 6 and GPS data plus a comment, so the output
    // can be checked for each one being gone.
    const QByteArray source = Pictures::withExif(Pictures::encoded(QSize(60, 20), "JPEG"));
    ASSERT_TRUE(Pictures::jpegMarkers(source).contains(0xE1));
    const auto out = ProfilePhotoEncoder::encodeForUpload(source);
    EXPECT_EQ(out.format, QByteArray("jpeg"));
    // The 60 by 20 source comes out 20 by 60 because orientation 6 is applied to the pixels rather
    // than kept as a tag.
    EXPECT_EQ(out.size, QSize(20, 60));
    const QList<int> markers = Pictures::jpegMarkers(out.bytes);
    for (int marker : markers) {
        // APP1 through APP15 are markers 0xE1 to 0xEF; none may remain, nor the comment marker
        // 0xFE.
        EXPECT_FALSE(marker >= 0xE1 && marker <= 0xEF) << "an APPn block is left: " << marker;
        EXPECT_NE(marker, 0xFE) << "a comment is left";
    }
    EXPECT_FALSE(out.bytes.contains("Exif"));
    // Searching the raw bytes for the Exif signature and a text value from the block catches
    // metadata that a marker scan could miss.
    EXPECT_FALSE(out.bytes.contains("59.33"));
    // Orientation 6 turns the picture right: the marked top left corner is now top right.
    const QImage upright = decoded(out.bytes);
    EXPECT_EQ(upright.size(), QSize(20, 60));
    // The default fill has blue 40. So blue above 150 at (18, 1) and below it at (1, 1) shows the
    // marked corner moved to the top right of the 20-pixel-wide result.
    EXPECT_GT(upright.pixelColor(18, 1).blue(), 150);
    EXPECT_LT(upright.pixelColor(1, 1).blue(), 150);
}

TEST(ProfilePhotoEncoderTest, KeepsTransparencyAsPngWithoutTextChunks)
{
    // An ARGB32 fill with alpha 120 makes the picture partly transparent, which the encoder must
    // keep, so it has to go out as PNG.
    QImage image(30, 30, QImage::Format_ARGB32);
    image.fill(QColor(0, 200, 0, 120));
    image.setText(QStringLiteral("Comment"), QStringLiteral("my address"));
    image.setText(QStringLiteral("Author"), QStringLiteral("Ava"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Qt's PNG writer stores setText entries as text chunks; the assert makes sure the input
    // really carries one before its removal is checked.
    ASSERT_TRUE(Pictures::pngChunks(png).contains("tEXt") || Pictures::pngChunks(png).contains("iTXt"));

    const auto out = ProfilePhotoEncoder::encodeForUpload(png);
    EXPECT_EQ(out.format, QByteArray("png"));
    const QList<QByteArray> chunks = Pictures::pngChunks(out.bytes);
    for (const char *meta : {"tEXt", "zTXt", "iTXt", "eXIf", "iCCP", "tIME"})
        EXPECT_FALSE(chunks.contains(meta)) << meta;
    // Alpha 120 surviving the round trip shows the pixels were not flattened onto a solid
    // background.
    EXPECT_EQ(decoded(out.bytes).pixelColor(5, 5).alpha(), 120);
    // An opaque picture goes out as a JPEG, whatever it came as.
    EXPECT_EQ(ProfilePhotoEncoder::encodeForUpload(Pictures::encoded(QSize(30, 30), "PNG")).format, QByteArray("jpeg"));
}

TEST(ProfilePhotoEncoderTest, TheOpenFileDialogOffersTheImageFormats)
{
    // nameFilter builds the dialog's filter string. JPEG and PNG must come first, each extension
    // in both letter cases.
    const QString filter =
        DesktopFilePicker::nameFilter({QStringLiteral("Images"), ProfilePhotoEncoder::pickerExtensions()});
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Images (*.jpg *.JPG *.jpeg *.JPEG *.png *.PNG ")))
        << filter.toStdString();
    // The other accepted formats only need to appear somewhere in the list.
    for (const char *extension : {"bmp", "webp", "gif", "tif", "tiff", "apng"})
        EXPECT_TRUE(filter.contains(QStringLiteral("*.") + QLatin1String(extension))) << extension;
}

TEST(ProfilePhotoEncoderTest, RefusesWhatIsNoPictureOrTooLarge)
{
    const QString tooLarge = QStringLiteral("Image is too large. Pick a smaller photo.");
    const QString notPicture = QStringLiteral("That file is not a picture. Pick a photo.");
    const QByteArray jpeg = Pictures::encoded(QSize(40, 40), "JPEG");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString refusal; // empty: accepted
    };
    // The limits are inclusive: 180000 bytes and a side of 4096 pass, and one byte or one pixel
    // more is refused as too large. ICO is refused as not one of the formats, while BMP, WebP and
    // TIFF are accepted.
    const Case cases[] = {
        {"exactly 180000 bytes", Pictures::paddedTo(jpeg, 180000), QString()},
        {"180001 bytes", Pictures::paddedTo(jpeg, 180001), tooLarge},
        {"a side of 4096", Pictures::encoded(QSize(4096, 2), "PNG"), QString()},
        {"a side of 4097", Pictures::encoded(QSize(2, 4097), "PNG"), tooLarge},
        {"text", QByteArray("hello, this is not a picture"), notPicture},
        {"a cut-off PNG header", Pictures::encoded(QSize(20, 20), "PNG").left(20), notPicture},
        {"an icon (not one of the formats)", Pictures::encoded(QSize(16, 16), "ICO"), notPicture},
        {"a BMP", Pictures::encoded(QSize(16, 16), "BMP"), QString()},
        {"a WebP", Pictures::encoded(QSize(16, 16), "WEBP"), QString()},
        {"a TIFF", Pictures::encoded(QSize(16, 16), "TIFF"), QString()},
    };
    for (const Case &c : cases) {
        // Qt builds can lack a writer for some formats, such as WebP or TIFF. An empty result
        // stops the test rather than letting a case pass that was never tried.
        ASSERT_FALSE(c.bytes.isEmpty()) << c.name << ": the picture could not be made";
        // A refusal arrives as a thrown PhotoRefusal. An accepted case reaches the checks below; a
        // refused one compares its message, and an empty expected refusal there means acceptance
        // was expected.
        try {
            const auto out = ProfilePhotoEncoder::encodeForUpload(c.bytes);
            EXPECT_TRUE(c.refusal.isEmpty()) << c.name << " was accepted";
            // Even an accepted input, such as the JPEG padded to exactly 180000 bytes, must come
            // out within kMaxBytes.
            EXPECT_LE(out.bytes.size(), ProfilePhotoEncoder::kMaxBytes) << c.name;
        } catch (const PhotoRefusal &refusal) {
            // An unexpected refusal fails here, since the expected message is empty and cannot
            // match.
            EXPECT_EQ(refusal.message(), c.refusal) << c.name;
        }
    }
}

} // namespace
