#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <string_view>

#include "updates/appcast.h"
#include "updates/update_checker.h"

namespace orvanta {
namespace {

std::string feed(std::string_view items) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Channel title</title>)" +
           std::string(items) + "</channel></rss>";
}

constexpr std::string_view enclosure =
    R"(<enclosure url="https://updates.brindlewick.com/orvanta/Orvanta-1.4.2.pkg" length="1234" sparkle:version="12" sparkle:edSignature="c2ln"/>)";

std::vector<AppcastItem> parsed(std::string_view items) {
    auto result = AppcastParser::parse(feed(items));
    EXPECT_TRUE(result);
    return result.value_or(std::vector<AppcastItem>{});
}

TEST(AppcastParser, ReadsAnItemFromItsEnclosureAndElements) {
    auto items = parsed(R"(<item><title>
        Orvanta 1.4.2 </title>)" +
                        std::string(enclosure) +
                        R"(<sparkle:minimumSystemVersion>14.2</sparkle:minimumSystemVersion></item>)");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, "Orvanta 1.4.2");
    EXPECT_EQ(items[0].build, 12);
    EXPECT_EQ(items[0].shortVersion, "12");
    EXPECT_EQ(items[0].url.text, "https://updates.brindlewick.com/orvanta/Orvanta-1.4.2.pkg");
    EXPECT_EQ(items[0].edSignature, "c2ln");
    EXPECT_EQ(items[0].length, 1234);
    EXPECT_EQ(items[0].minimumSystemVersion, "14.2");
}

TEST(AppcastParser, ElementsWinOverEnclosureAttributesInEitherOrder) {
    const std::string element = "<sparkle:version>13</sparkle:version>";
    const std::string version = "<sparkle:shortVersionString> 1.5 </sparkle:shortVersionString>";
    for (const std::string& body :
         {element + version + std::string(enclosure), std::string(enclosure) + element + version}) {
        auto items = parsed("<item>" + body + "</item>");
        ASSERT_EQ(items.size(), 1u) << body;
        EXPECT_EQ(items[0].build, 13) << body;
        EXPECT_EQ(items[0].shortVersion, "1.5") << body;
    }
}

TEST(AppcastParser, DropsItemsWithoutABuildOrAddress) {
    const std::string good = "<item>" + std::string(enclosure) + "</item>";
    const std::string dropped[] = {
        "<item>" + std::string(enclosure) + "<sparkle:version>13b</sparkle:version></item>",
        "<item><sparkle:version>13b</sparkle:version>" + std::string(enclosure) + "</item>",
        "<item><sparkle:version> 13b </sparkle:version>" + std::string(enclosure) + "</item>",
        "<item><sparkle:version></sparkle:version>" + std::string(enclosure) + "</item>",
        R"(<item><enclosure url="https://updates.brindlewick.com/a.pkg" length="1"/></item>)",
        R"(<item><enclosure url="not a url" sparkle:version="4"/></item>)",
        R"(<item><enclosure sparkle:version="4"/></item>)",
        "<item><title>No enclosure</title></item>",
    };
    for (const std::string& item : dropped) {
        EXPECT_EQ(AppcastParser::parse(feed(item)).error(), AppcastError::noItems) << item;
        EXPECT_EQ(parsed(item + good).size(), 1u) << item;
    }
}

TEST(AppcastParser, ReadsIntegersStrictly) {
    const struct {
        std::string_view text;
        std::optional<int64_t> value;
    } cases[] = {
        {"12", 12},
        {"+12", 12},
        {"-3", -3},
        {"007", 7},
        {"", {}},
        {"+", {}},
        {"1 2", {}},
        {" 12", {}},
        {"abc", {}},
        {"12.0", {}},
        {"+-1", {}},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", {}},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppcastParser::integer(c.text), c.value) << c.text;
    auto items = parsed(
        R"(<item><enclosure url="https://updates.brindlewick.com/a.pkg" length="abc" sparkle:version="5"/>
        <sparkle:minimumSystemVersion>  </sparkle:minimumSystemVersion></item>)");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].length, 0);
    EXPECT_FALSE(items[0].minimumSystemVersion);
}

TEST(AppcastParser, RefusesMalformedDocumentsAndEntityDeclarations) {
    const std::string whole = feed("<item>" + std::string(enclosure) + "</item>");
    EXPECT_EQ(AppcastParser::parse(whole.substr(0, whole.size() - 10)).error(), AppcastError::malformedFeed);
    EXPECT_EQ(AppcastParser::parse("").error(), AppcastError::malformedFeed);
    const std::string entities = R"(<?xml version="1.0"?>
<!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>
<rss><channel><item><title>&b;</title>)" +
                                 std::string(enclosure) + "</item></channel></rss>";
    EXPECT_EQ(AppcastParser::parse(entities).error(), AppcastError::malformedFeed);
    const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE rss [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<rss><channel><item><title>&x;</title>)" +
                                 std::string(enclosure) + "</item></channel></rss>";
    EXPECT_EQ(AppcastParser::parse(external).error(), AppcastError::malformedFeed);
    EXPECT_EQ(AppcastParser::parse(feed("")).error(), AppcastError::noItems);
}

class Signing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        publicBase64 = AppcastSignature::encodeBase64(
            std::string_view(reinterpret_cast<const char*>(publicKey), sizeof publicKey));
    }
    AppcastItem signedItem(std::string_view archive) {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(archive.data()),
                             archive.size(), secretKey);
        AppcastItem item;
        item.edSignature = AppcastSignature::encodeBase64(
            std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
        item.length = static_cast<int64_t>(archive.size());
        return item;
    }

    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    std::string publicBase64;
};

TEST_F(Signing, MakesAKeyOnlyFromBase64OfAUsablePoint) {
    EXPECT_TRUE(AppcastSignature::publicKey(publicBase64));
    EXPECT_TRUE(AppcastSignature::publicKey(publicBase64 + "\n"));
    EXPECT_TRUE(AppcastSignature::publicKey("  " + publicBase64 + "\t"));
    EXPECT_FALSE(AppcastSignature::publicKey("not base64!"));
    EXPECT_FALSE(AppcastSignature::publicKey(AppcastSignature::encodeBase64(std::string(31, 'a'))));
    EXPECT_FALSE(AppcastSignature::publicKey(AppcastSignature::encodeBase64(std::string(33, 'a'))));
    EXPECT_FALSE(AppcastSignature::publicKey(publicBase64.substr(0, 20) + "\n" + publicBase64.substr(20)));
    // All zeros is 32 bytes but a point of small order, under which forgeries verify.
    EXPECT_FALSE(AppcastSignature::publicKey(AppcastSignature::encodeBase64(std::string(32, '\0'))));
    EXPECT_EQ(AppcastSignature::publicKeyBase64.size(), 44u);
    EXPECT_TRUE(AppcastSignature::publicKey());
}

TEST_F(Signing, VerifiesOnlyTheExactSignedArchive) {
    const std::string archive = "the installer package bytes";
    const auto key = AppcastSignature::publicKey(publicBase64);
    const AppcastItem item = signedItem(archive);
    EXPECT_TRUE(AppcastSignature::verify(archive, item, key));

    EXPECT_FALSE(AppcastSignature::verify(archive, item, std::nullopt));
    EXPECT_FALSE(AppcastSignature::verify(archive + "x", item, key)) << "one byte more than the length";
    AppcastItem longer = item;
    longer.length += 1;
    EXPECT_FALSE(AppcastSignature::verify(archive + "x", longer, key)) << "signature of other bytes";
    std::string tampered = archive;
    tampered[0] = 'T';
    EXPECT_FALSE(AppcastSignature::verify(tampered, item, key));

    auto signature = *AppcastSignature::decodeBase64(item.edSignature);
    for (const std::string& bytes : {signature.substr(0, 63), signature + "x"}) {
        AppcastItem odd = item;
        odd.edSignature = AppcastSignature::encodeBase64(bytes);
        EXPECT_FALSE(AppcastSignature::verify(archive, odd, key)) << bytes.size();
    }
    AppcastItem broken = item;
    broken.edSignature.insert(10, "\n");
    EXPECT_FALSE(AppcastSignature::verify(archive, broken, key));
    unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_keypair(otherPublic, secretKey);
    EXPECT_FALSE(AppcastSignature::verify(archive, signedItem(archive), key)) << "signed with another key";
}

TEST(UpdateTrust, TrustsOnlyHttpsOnTheUpdateHost) {
    const struct {
        std::string_view url;
        bool trusted;
    } cases[] = {
        {"https://updates.brindlewick.com/orvanta/appcast.xml", true},
        {"HTTPS://Updates.Brindlewick.COM:443/orvanta/a.pkg", true},
        {"http://updates.brindlewick.com/orvanta/appcast.xml", false},
        {"https://updates.brindlewick.com:8443/a.pkg", false},
        {"https://me@updates.brindlewick.com/a.pkg", false},
        {"https://me:secret@updates.brindlewick.com/a.pkg", false},
        {"https://updates.brindlewick.com@elsewhere.example/a.pkg", false},
        {"https://updates.brindlewick.com.elsewhere.example/a.pkg", false},
        {"https://elsewhere.example/updates.brindlewick.com/a.pkg", false},
        {"https://updates.brindlewick.com:/a.pkg", false},
        {"https://updates.brindlewick.com\\@elsewhere.example/", false},
        {"updates.brindlewick.com/a.pkg", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateChecker::isTrusted(c.url), c.trusted) << c.url;
}

TEST(WebAddress, SplitsAnAddressIntoItsParts) {
    auto address = WebAddress::parse("https://u:p@[::1]:8080/a/b.tar.xml?x=1#f");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->scheme, "https");
    EXPECT_EQ(address->user, "u");
    EXPECT_EQ(address->password, "p");
    EXPECT_EQ(address->host, "[::1]");
    EXPECT_EQ(address->port, 8080);
    EXPECT_EQ(address->path, "/a/b.tar.xml");
    EXPECT_EQ(address->pathExtension(), "xml");
    EXPECT_EQ(WebAddress::parse("https://h/feed")->pathExtension(), "");
    EXPECT_EQ(WebAddress::parse("https://h/.xml")->pathExtension(), "");
    EXPECT_EQ(WebAddress::parse("https://h/a.xml/")->pathExtension(), "");
    for (std::string_view bad :
         {"https://h/a b", "https://h:99999/", "1https://h/", "://h", "https://h/%zz", "https://h/ü"})
        EXPECT_FALSE(WebAddress::parse(bad)) << bad;
}

}  // namespace
}  // namespace orvanta
