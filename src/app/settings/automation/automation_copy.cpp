#include "app/settings/automation/automation_copy.h"

#include "app/automation/automation_intents.h"
#include "core/automation/automation_parser.h"
#include "core/brand.h"
#include "core/text/unicode.h"

namespace orvanta::AutomationCopy {

namespace {

const std::string& productName() {
    static const std::string name(Brand::name);
    return name;
}

const std::string& toolName() {
    static const std::string name(Brand::commandLineTool);
    return name;
}

// The host of the product's web page, empty when the address has none.
const std::string& siteHost() {
    static const std::string host = [] {
        std::string_view site = Brand::siteURL;
        const auto scheme = site.find("://");
        if (scheme == std::string_view::npos)
            return std::string();
        site.remove_prefix(scheme + 3);
        return std::string(site.substr(0, site.find_first_of("/:?#")));
    }();
    return host;
}

}  // namespace

const std::string& linksIntro() {
    static const std::string text = "Other apps and scripts can control " + productName() +
                                    " with links. Open one with xdg-open so your app stays in front.";
    return text;
}

const std::vector<Example>& examples() {
    static const std::vector<Example> list = [] {
        const std::string scheme(Brand::urlScheme);
        return std::vector<Example>{
            {"Show the overlay", scheme + "://show"},
            {"Hide the overlay", scheme + "://hide"},
            {"Show or hide the overlay", scheme + "://toggle"},
            {"Switch to the Presenting profile", scheme + "://profile?name=Presenting"},
            {"Show arrows on H, J, K and L, the other keys blank",
             scheme + "://layer/show?h=s:arrow.left&j=s:arrow.down&k=s:arrow.up&l=s:arrow.right&fill=blank"},
            {"Take the shown layer away", scheme + "://layer/reset"},
        };
    }();
    return list;
}

std::string copyLink(std::string_view title) {
    std::string text = "Copy the link to ";
    if (title.empty())
        return text;
    // The first character lower-cased, the rest as it is.
    const std::u32string scalars = unicode::decodeUTF8(title);
    const std::string first = unicode::encodeUTF8(std::u32string(1, scalars.front()));
    text += unicode::lowercased(first);
    text += title.substr(first.size());
    return text;
}

std::string installed(std::string_view path) {
    return "Installed at " + std::string(path);
}

std::string blocked(std::string_view folder) {
    return "A file named " + toolName() + " is already in " + std::string(folder) + ". " + productName() +
           " left it alone. Move or rename it, then click Install.";
}

const std::string& toolIntro() {
    static const std::string text =
        "Run " + toolName() + " help in a terminal to see every command. Lists and " + "exports read " +
        productName() + "'s files; everything else goes to " + productName() + " as a link.";
    return text;
}

const std::string& pathNote() {
    static const std::string text =
        "If your shell does not find " + toolName() + ", add this line to ~/.bashrc:";
    return text;
}

const std::string& noTool() {
    static const std::string text = "This copy of " + productName() + " has no command-line tool. Install " +
                                    productName() + " again from " + siteHost() + ", then try again.";
    return text;
}

std::string noFolder(std::string_view folder) {
    return productName() + " could not make the folder " + std::string(folder) +
           ". Check that your home folder can be written to, then try again.";
}

std::string couldNotLink(std::string_view folder) {
    return productName() + " could not put the link in " + std::string(folder) +
           ". Check that the folder can be written to, then try again.";
}

std::string couldNotRemove(std::string_view folder) {
    return productName() + " could not take the link out of " + std::string(folder) +
           ". Check that the folder can be written to, then try again.";
}

std::string leftAside(std::string_view path) {
    return "A file that changed while " + productName() + " checked it is now at " + std::string(path) +
           ". Move it back where you want it.";
}

const std::string& helperName() {
    static const std::string name = productName() + "Integration.c";
    return name;
}

const std::string& helperIntro() {
    static const std::string text =
        "Drop " + helperName() + " into your app to show your own shortcuts on the board.";
    return text;
}

std::string helperSaved(std::string_view path) {
    return "Saved to " + std::string(path) + ".";
}

const std::string& noHelper() {
    static const std::string text = "This copy of " + productName() + " has no helper file. Install " +
                                    productName() + " again from " + siteHost() + ", then try again.";
    return text;
}

const std::string& couldNotSaveHelper() {
    static const std::string text =
        productName() +
        " could not save the helper file there. Pick a folder you can write to, then try again.";
    return text;
}

const std::string& intentsIntro() {
    static const std::string text = "Programs can also call the methods of " +
                                    std::string(AutomationIntents::interface) + " at " +
                                    std::string(AutomationIntents::path) + " on the session-bus name " +
                                    std::string(Brand::bundleIdentifier) +
                                    ". A refusal comes back as an error with the sentence that says why:";
    return text;
}

std::vector<std::string> intentMethods() {
    std::vector<std::string> lines;
    for (const IntentMethod& method : AutomationIntents::methods())
        lines.push_back(method.written());
    return lines;
}

const std::string& intentsCommand() {
    static const std::string text = "gdbus call --session --dest " + std::string(Brand::bundleIdentifier) +
                                    " --object-path " + std::string(AutomationIntents::path) + " --method " +
                                    std::string(AutomationIntents::interface) + ".SetTheme \"Paper White\"";
    return text;
}

const std::string& notificationName() {
    static const std::string name = AutomationParser::notificationName("layer/show");
    return name;
}

const std::string& notificationCommand() {
    static const std::string text =
        "dbus-send --session --type=signal /com/brindlewick/orvanta "
        "com.brindlewick.orvanta.Automation.Notification string:" +
        notificationName() + " dict:string:string:h,s:arrow.left,fill,blank";
    return text;
}

}  // namespace orvanta::AutomationCopy
