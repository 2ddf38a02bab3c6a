// orvanta-feed-sign: the publishing side of updates. Makes the Ed25519 key pair whose public half the
// program is built with, and signs installer packages for the update feed. The secret key file stays
// with whoever publishes; it never belongs in the repository.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr const char* usage =
    "usage: orvanta-feed-sign keygen SECRET_KEY_FILE\n"
    "       orvanta-feed-sign sign SECRET_KEY_FILE PACKAGE\n";

std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);
    return text;
}

int keygen(const char* secretPath) {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    // Never replaces an existing key: losing the old secret would strand every installed copy.
    const int fd = open(secretPath, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        std::perror(secretPath);
        return 1;
    }
    const std::string text = base64(secretKey, sizeof secretKey) + "\n";
    sodium_memzero(secretKey, sizeof secretKey);
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (close(fd) != 0 || !written) {
        std::fprintf(stderr, "orvanta-feed-sign: the secret key could not be written\n");
        return 1;
    }
    std::printf("%s\n", base64(publicKey, sizeof publicKey).c_str());
    return 0;
}

int sign(const char* secretPath, const char* packagePath) {
    std::ifstream secretFile(secretPath);
    std::string secretText;
    std::getline(secretFile, secretText);
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    std::size_t length = 0;
    if (sodium_base642bin(secretKey, sizeof secretKey, secretText.data(), secretText.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != sizeof secretKey) {
        std::fprintf(stderr, "orvanta-feed-sign: %s holds no secret key\n", secretPath);
        return 1;
    }
    std::ifstream package(packagePath, std::ios::binary);
    if (!package) {
        std::perror(packagePath);
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(package)), std::istreambuf_iterator<char>());
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                         bytes.size(), secretKey);
    sodium_memzero(secretKey, sizeof secretKey);
    std::printf("sparkle:edSignature=\"%s\" length=\"%zu\"\n", base64(signature, sizeof signature).c_str(),
                bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0)
        return 1;
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "keygen" && argc == 3)
        return keygen(argv[2]);
    if (command == "sign" && argc == 4)
        return sign(argv[2], argv[3]);
    std::fputs(usage, stderr);
    return 1;
}
