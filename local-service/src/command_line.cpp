/*
 * Turns the argument list into a CommandLine with its Options, and supplies the help text. The
 * parser walks the arguments once from left to right, and an option that takes a value moves the
 * shared index past it. Numeric values go through two range-checking helpers. A repeated
 * single-value option keeps its last value, while faults, redeem codes and release notes
 * accumulate. A value refused here throws std::invalid_argument, so no half-filled result reaches
 * the caller.
 */
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "faults.h"
#include "kestrova/local_service.h"

namespace kestrova::local {

namespace {

// Both bounds are inclusive. Callers narrow the result to int or std::size_t, so the bounds they
// pass must fit the target type.
long long wholeNumber(const std::string& option, const std::string& text, long long min, long long max) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text refuses trailing characters: "80x" parses as 80 but
    // stops at the x. Empty text, a leading space or a leading plus fails in from_chars itself,
    // and so does a number too large for long long.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", got '" + text + "'");
    }
    return value;
}

// Accepts decimals and exponents, from 0 up to one year, which is 31536000 seconds.
double seconds(const std::string& option, const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan". NaN compares false with both limits, so only the
    // isfinite test stops it.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0 ||
        value > 86400.0 * 365) {
        throw std::invalid_argument(option + " needs a number of seconds, got '" + text + "'");
    }
    return value;
}

}  // namespace

// A raw string, so line breaks and indentation print exactly as typed. The option list is kept by
// hand and has to change together with the branches in parseCommandLine.
std::string usageText() {
    return R"(Usage: kestrova-local-service [OPTIONS]

Local stand-in of the content service, the account service, the payment page and
the update host. Listens on 127.0.0.1 only and prints
"listening on http://127.0.0.1:N" once ready; the client's base URL is then
http://127.0.0.1:N/api/. SMS codes are printed as "SMS code for 138****0000: 123456".

Options:
  --port N                 port to listen on; 0 (default) picks a free one
  --data-dir DIR           folder for stored files (installer, uploads);
                           default: a fresh temporary folder, removed on exit
  --sms-code CODE          use this fixed code (4 to 8 digits) instead of a random one
  --job-seconds S          how long an image or poster generation runs (default 8;
                           decimals allowed); copy jobs take a quarter of it
  --generation-outcome O   how generations end: success (default), partial (the
                           last picture of each job is not made; a one-picture job
                           fails) or fail (nothing is made); nothing is charged for
                           pictures not made
  --token-seconds S        lifetime of service tokens (default 3600)
  --account-token-seconds S
                           lifetime of account access tokens (default 7200)
  --tls-cert FILE          serve HTTPS with this PEM certificate (needs --tls-key)
  --tls-key FILE           PEM private key for --tls-cert
  --fault PATTERN=SPEC     inject a fault; repeatable, first matching rule wins
  --signup-grant N         coins a new account starts with (default 200)
  --redeem-code CODE=N     a redeem code worth N coins; repeatable; replaces the
                           defaults KESTROVA100=100 and KESTROVA500=500
  --update-version V       version the update feed offers (default 0.3.2, the
                           client's own, so no update is offered)
  --update-minimum V       the feed's "minimum_supported_version" (default none)
  --update-mandatory       mark the offered update as mandatory
  --update-note TEXT       a release note; repeatable; replaces the default note
  --installer-mib N        size of the offered installer in MiB, 1 to 512
  --update-sha256 HEX      the feed's "sha256" instead of the installer's own
  --update-signing-key K   sign the feed entry with this base64 raw Ed25519 key
                           (default 384 KiB)
  --no-validators          polled answers carry no ETag and never answer 304
  -h, --help               show this text and exit

Fault PATTERN is matched against the request path without its leading "/";
"*" matches any run of characters, so "api/wallet/*" covers every wallet call.
SPEC is a ";"-separated list of:
  delay:MS      wait MS milliseconds (0 to 600000) before answering
  status:CODE   answer with this HTTP status (200 to 599) and an error body in
                the path's form (envelope, "detail" or text)
  body:TEXT     answer with TEXT as the body (status 200 unless status: is given);
                TEXT cannot contain ";"
  drop          close the connection without an answer
  lose          handle the request, then close the connection without its answer
  times:N       apply the rule N times only, then remove it
Examples:
  --fault 'api/health=status:503'
  --fault 'api/wallet/*=delay:2000'
  --fault 'api/studio/quota=body:not-json'
  --fault 'api/*=drop;times:1'

Served outside /api/: the payment page /pay/ORDER_NO, the update feed
/downloads/kestrova/updates/windows-x64.json with its installer, /legal/privacy/,
and stored pictures /files/NAME (the "public_url" and "thumbnail_url" of assets).

Studio endpoints under /api/ (bearer = service token, envelope answers): products,
products/selling-point-suggestions, product-copy/contents, product-copy/generate,
materials, materials/upload, materials/ID, materials/ID/download-url, jobs,
jobs/ID/cancel, product-images/products[/P[/upload-original|/originals/ID|
/select-source|/remove-background|/selling-point-suggestions|/generate]],
scene-templates, poster-editor/templates, poster-editor/drafts[/ID[/generate]],
poster-editor/copy, batch-generation/runs[/ID/cancel]. A generate call answers
when its job has ended; meanwhile the job moves PENDING -> PROCESSING with rising
progress. Jobs can be cancelled through jobs/ID/cancel.

Test knobs (loopback, plain JSON, never affected by faults):
  POST   /admin/faults         {"pattern": "api/health", "spec": "status:503"}
  DELETE /admin/faults         remove every fault
  POST   /admin/expire-tokens  expire every service token now
  POST   /admin/generation     {"outcome": "partial"}: how jobs started from now on
                               end (success, partial or fail)
  DELETE /admin/products/ID    remove a product, as if deleted from elsewhere
)";
}

// The first element is already read as an option, so the caller must leave out the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    Options& o = result.options;
    // These two flags let the first --update-note or --redeem-code drop the built-in defaults,
    // while later ones add to what was given.
    bool notesGiven = false;
    bool codesGiven = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Returns the next argument and steps i onto it, so the loop's own increment then moves
        // past it. With {"--port", "8080"}, i goes from 0 to 1 here and to 2 in the loop. The
        // option reference was bound before the step, so messages still name the option. The next
        // argument is taken whatever it looks like, even if it starts with "--". Call it once per
        // value.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(option + " needs a value");
            return args[++i];
        };

        if (option == "-h" || option == "--help") {
            // Parsing goes on after this, so a bad option later in the list still throws even when
            // help was asked for.
            result.help = true;
        } else if (option == "--port") {
            o.port = static_cast<int>(wholeNumber(option, value(), 0, 65535));
        } else if (option == "--data-dir") {
            o.dataDir = value();
            if (o.dataDir.empty()) throw std::invalid_argument("--data-dir needs a folder");
        } else if (option == "--sms-code") {
            const std::string& code = value();
            // The code stays text, so leading zeros survive: "0012" is a valid four-digit code.
            if (code.size() < 4 || code.size() > 8 ||
                code.find_first_not_of("0123456789") != std::string::npos) {
                throw std::invalid_argument("--sms-code needs 4 to 8 digits");
            }
            o.smsCode = code;
        } else if (option == "--job-seconds") {
            // Converted to whole milliseconds by rounding: "0.25" gives 250, and "0.0004" gives 0.
            // The one-year cap in seconds() keeps the product far inside the range of long long.
            o.jobDuration = std::chrono::milliseconds(std::llround(seconds(option, value()) * 1000));
        } else if (option == "--generation-outcome") {
            o.generationOutcome = value();
            if (o.generationOutcome != "success" && o.generationOutcome != "partial" &&
                o.generationOutcome != "fail") {
                throw std::invalid_argument("--generation-outcome needs success, partial or fail");
            }
        } else if (option == "--token-seconds") {
            // Zero is allowed and gives a lifetime of zero seconds; the upper limit is one year.
            o.tokenLifetime = std::chrono::seconds(wholeNumber(option, value(), 0, 86400LL * 365));
        } else if (option == "--account-token-seconds") {
            o.accountAccessLifetime = std::chrono::seconds(wholeNumber(option, value(), 0, 86400LL * 365));
        } else if (option == "--tls-cert") {
            o.tlsCertFile = value();
        } else if (option == "--tls-key") {
            o.tlsKeyFile = value();
        } else if (option == "--fault") {
            const std::string& fault = value();
            parseFault(fault);  // refuse a bad rule before starting
            // The text is stored, not the parsed rule. Order on the command line is kept, which
            // matters because the first matching rule wins.
            o.faults.push_back(fault);
        } else if (option == "--signup-grant") {
            o.signupGrant = static_cast<int>(wholeNumber(option, value(), 0, 1000000000));
        } else if (option == "--redeem-code") {
            const std::string& entry = value();
            // Searching from the right lets the code itself contain "=": "A=B=5" is code "A=B"
            // worth 5 coins. An "=" at position 0 would mean an empty code and is refused.
            const auto eq = entry.rfind('=');
            if (eq == std::string::npos || eq == 0)
                throw std::invalid_argument("--redeem-code needs CODE=COINS");
            // Clearing only once keeps earlier codes from this command line. It happens before the
            // amount is checked, which does no harm because a throw discards the whole result.
            if (!codesGiven) o.redeemCodes.clear();
            codesGiven = true;
            // Giving the same code twice keeps the last amount. The amount must be at least 1.
            o.redeemCodes[entry.substr(0, eq)] =
                static_cast<int>(wholeNumber(option, entry.substr(eq + 1), 1, 1000000000));
        } else if (option == "--update-version") {
            o.updateVersion = value();
        } else if (option == "--update-minimum") {
            o.updateMinimumVersion = value();
        } else if (option == "--update-mandatory") {
            o.updateMandatory = true;
        } else if (option == "--no-validators") {
            o.validators = false;
        } else if (option == "--update-note") {
            // Notes keep their order and duplicates, unlike redeem codes, which are keyed.
            if (!notesGiven) o.updateNotes.clear();
            notesGiven = true;
            o.updateNotes.push_back(value());
        } else if (option == "--update-sha256") {
            o.updateChecksum = value();
        } else if (option == "--update-signing-key") {
            o.updateSigningKey = value();
        } else if (option == "--installer-mib") {
            // Shifting by 20 turns MiB into bytes: 3 becomes 3145728. The cast comes first, so the
            // shift is done in std::size_t, and the limit of 512 gives 536870912, which fits even
            // 32 bits.
            o.installerBytes = static_cast<std::size_t>(wholeNumber(option, value(), 1, 512)) << 20;
        } else {
            // Stray words without dashes end up here too, as there are no positional arguments.
            throw std::invalid_argument("unknown option " + option);
        }
    }
    // Checked after the loop because the two options may come in either order. The test is true
    // when exactly one is empty, so both or neither passes; an explicit empty value counts as not
    // given.
    if (o.tlsCertFile.empty() != o.tlsKeyFile.empty()) {
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    }
    return result;
}

}  // namespace kestrova::local
