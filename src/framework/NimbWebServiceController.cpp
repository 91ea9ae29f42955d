/*
 * Sends GET and POST requests to endpoints looked up by code and reports the outcome to the
 * listeners as a status with data. Both senders get the address from AddressOf and meet in Send,
 * which keeps a handle for each running request. The client's callback arrives in OnDone and goes
 * on to HandleResponse or HandleNetworkError. These paths, and the one for a request that could
 * not be sent, end in RaiseWebServiceResponse. The domain must be set before a request, through
 * LoadApiList or directly, or nothing is sent.
 */
#include "framework/NimbWebServiceController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "framework/LPopup.h"
#include "framework/NimbLayerController.h"
#include "services/NimbCommon.h"

namespace zavrik {

namespace {

// application/x-www-form-urlencoded: unreserved characters as they are, space as "+", the rest %XX.
std::string FormEncode(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    // Read as unsigned, so a byte above 127 gives an index of 8 to 15 into kHex and not a negative
    // one.
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // "a&b c" becomes "a%26b+c": "&" is 0x26, so its high half gives 2 and its low half 6.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

// Reads the envelope with "error", "msg" and "data". Missing fields keep their defaults; a field
// of the wrong type makes the whole text count as no envelope.
std::optional<NimbBaseResponseData> NimbBaseResponseData::Parse(std::string_view text) {
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so
    // fails the next test.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    NimbBaseResponseData out;
    if (auto it = j.find("error"); it != j.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        // Signed and unsigned numbers are compared in their own type, before the cast. Without the
        // check an error of 4294967296 would be cut to 0 and read as success.
        const bool fits = it->is_number_unsigned()
                              ? it->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                              : it->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                    it->get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits) return std::nullopt;
        out.error = static_cast<int32_t>(it->get<int64_t>());
    }
    for (auto [name, field] : {std::pair{"msg", &out.msg}, std::pair{"data", &out.data}}) {
        auto it = j.find(name);
        if (it == j.end() || it->is_null()) continue;
        if (!it->is_string()) return std::nullopt;
        *field = it->get<std::string>();
    }
    return out;
}

NimbWebServiceController::NimbWebServiceController(World& world) : world_(world) {}

NimbWebServiceController::~NimbWebServiceController() = default;

NimbWebServiceController& NimbWebServiceController::Instance() {
    return World::Current().Get<NimbWebServiceController>();
}

std::unique_ptr<NimbWebServiceController> NimbWebServiceController::CreateDefault(World& world) {
    auto controller = std::make_unique<NimbWebServiceController>(world);
    // A missing list is no failure: the controller is still made and keeps its initial endpoints.
    if (auto list = world.resources().LoadText(kApiListPath)) controller->LoadApiList(*list);
    return controller;
}

// All or nothing: everything is read into locals and assigned only after the last check, so a bad
// list changes neither the domain nor the endpoints.
bool NimbWebServiceController::LoadApiList(std::string_view jsonData) {
    const nlohmann::json j = nlohmann::json::parse(jsonData, nullptr, false);
    auto bad = [](std::string_view why) {
        log::Error("[WebService] the API list is not usable ({}); the endpoints stay as they were", why);
        return false;
    };
    if (!j.is_object()) return bad("not a JSON object");
    std::optional<std::string> newDomain;
    if (auto it = j.find("domain"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) return bad("\"domain\" is not a text");
        // An empty domain counts as none given and leaves the current one in place.
        if (!it->get<std::string>().empty()) newDomain = it->get<std::string>();
    }
    std::unordered_map<std::string, std::string> list;
    if (auto it = j.find("apis"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) return bad("\"apis\" is not a list");
        for (const auto& item : *it) {
            if (!item.is_object()) return bad("an entry of \"apis\" is not an object");
            auto key = item.find("key");
            auto value = item.find("value");
            if (key == item.end() || !key->is_string() || value == item.end() || !value->is_string())
                return bad("an entry of \"apis\" lacks a text \"key\" or \"value\"");
            // When a key appears twice, the later entry wins.
            list.insert_or_assign(key->get<std::string>(), value->get<std::string>());
        }
    }
    if (newDomain) domain = *newDomain;
    // The new list replaces the old one and is not merged; a list without "apis" leaves no
    // endpoints.
    apiLists = std::move(list);
    return true;
}

int NimbWebServiceController::AddListener(Response action) {
    const int id = nextListener_++;
    listeners_.emplace(id, std::move(action));
    return id;
}

void NimbWebServiceController::RemoveListener(int id) {
    listeners_.erase(id);
}

// Returns an empty text without a domain, which Send takes as "off". An unknown code gives the
// bare domain, without reqData. Endpoint "user?id=" with reqData "7" gives the domain followed by
// "user?id=7".
std::string NimbWebServiceController::AddressOf(const std::string& code, std::string_view reqData) const {
    if (domain.empty()) return {};
    auto it = apiLists.find(code);
    if (it == apiLists.end()) return domain;
    std::string endpoint = it->second + std::string(reqData);
    // An endpoint that already starts with "http" is taken as a full address and gets no domain in
    // front.
    return endpoint.starts_with("http") ? endpoint : domain + endpoint;
}

void NimbWebServiceController::SendGetRequest(const std::string& code, const std::string& reqData,
                                              bool isData) {
    Send(code, AddressOf(code, reqData), std::nullopt, isData);
}

void NimbWebServiceController::SendPostRequest(const std::string& code, const FormFields& data, bool isData) {
    std::string body;
    for (const auto& [name, value] : data) {
        if (!body.empty()) body += '&';
        body += FormEncode(name) + "=" + FormEncode(value);
    }
    // The body is passed even when there are no fields, because its presence, not its length,
    // makes Send choose POST.
    Send(code, AddressOf(code), std::move(body), isData);
}

void NimbWebServiceController::Send(const std::string& code, std::string address,
                                    std::optional<std::string> formBody, bool isData) {
    HttpClient* http = world_.Find<HttpClient>();
    if (address.empty() || !http) {
        log::Info("[WebService] {}: not sent, the web service is off", code);
        // The listeners are called before Send returns, so a caller must be ready for the answer
        // during its own call.
        RaiseWebServiceResponse(code, NimbWebServiceStatus::INTERNET_ERROR, "", "");
        return;
    }
    HttpRequest r;
    r.method = formBody ? HttpRequest::Method::Post : HttpRequest::Method::Get;
    r.url = std::move(address);
    r.timeoutSeconds = timeOut;
    if (formBody) {
        r.body = std::move(*formBody);
        r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    // The token is sent exactly as stored, so any scheme word has to be part of it.
    if (!token.empty()) r.headers.emplace_back("Authorization", token);
    // The id lets OnDone find the handle of this request among the others.
    const int id = nextRequest_++;
    auto handle = std::make_unique<HttpRequestHandle>(http->Send(
        std::move(r),
        [this, id, code, isData](const HttpResponse& response) { OnDone(id, code, isData, response); }));
    requests_.emplace(id, std::move(handle));
}

void NimbWebServiceController::OnDone(int id, const std::string& code, bool isData,
                                      const HttpResponse& response) {
    // The handle goes first; the callback's own copy of what it needs stays valid (the client keeps the
    // finished request alive until its callback returns).
    std::unique_ptr<HttpRequestHandle> done;
    if (auto it = requests_.find(id); it != requests_.end()) {
        done = std::move(it->second);
        requests_.erase(it);
    }
    // Any reply counts here, also one with status 500; only a request without a reply is treated
    // as a network error.
    if (response.HasReply()) {
        // Not the body itself: a reply may carry a token or a session.
        log::Info("[WebService] {}: status {}, {} bytes", code, response.status, response.body.size());
        HandleResponse(code, response, isData);
    } else {
        log::Info("[WebService] {}: no reply ({})", code, response.error);
        HandleNetworkError(code);
    }
}

// Judges a reply by its body alone; HandleResponse adds the HTTP status afterwards. The order of
// the tests matters, as the first match decides.
NimbWebServiceStatus NimbWebServiceController::CheckError(std::string_view response) {
    if (response.empty() || NimbCommon::CheckResponseError(response))
        return NimbWebServiceStatus::SERVER_EXCEPTION;
    // The first letter is left out so that both "Authorization" and "authorization" match.
    if (response.find("uthorization has been denied for this request") != std::string_view::npos)
        return NimbWebServiceStatus::AUTHORIZATION_EXCEPTION;
    // Has to come before the general "Message" test, which would match a success reply too and
    // report it as a server error.
    if (response.find(R"({"Message":"Success)") != std::string_view::npos) return NimbWebServiceStatus::OK;
    if (response.find(R"({"Message":")") != std::string_view::npos)
        return NimbWebServiceStatus::SERVER_EXCEPTION;
    return NimbWebServiceStatus::OK;
}

void NimbWebServiceController::HandleResponse(const std::string& code, const HttpResponse& response,
                                              bool isData) {
    NimbWebServiceStatus status = CheckError(response.body);
    // An error status whose body reads as fine is still the server failing.
    if (status == NimbWebServiceStatus::OK && response.status >= 400)
        status = NimbWebServiceStatus::SERVER_EXCEPTION;
    // Listeners get the whole body as data unless an envelope with error 0 replaces it by its
    // "data" field. The unchanged body goes along as the last argument in either case.
    std::string payload = response.body;
    if (status == NimbWebServiceStatus::SERVER_EXCEPTION) {
        HideLoading();
    } else if (status == NimbWebServiceStatus::AUTHORIZATION_EXCEPTION) {
        HideLoading();
        // Runs before the listeners hear of the failure, so they see the state after the logout
        // handler.
        if (onLogout) onLogout();
    } else if (isData) {
        if (auto envelope = NimbBaseResponseData::Parse(response.body)) {
            // {"error":0,"data":"x"} passes "x" on with status OK. {"error":5,"msg":"m"} shows "m"
            // in a popup, unless the code is ignored, and reports ERROR with the whole body as
            // data.
            if (envelope->error == 0) {
                payload = envelope->data;
            } else {
                HideLoading();
                if (!Ignored(code)) LPopup::OpenPopup("ERROR", envelope->msg, true);
                status = NimbWebServiceStatus::ERROR;
            }
        } else {
            // Not an envelope: no popup, but nothing keeps the player waiting behind the overlay.
            HideLoading();
            status = NimbWebServiceStatus::ERROR;
        }
    }
    RaiseWebServiceResponse(code, status, payload, response.body);
}

void NimbWebServiceController::HandleNetworkError(const std::string& code) {
    HideLoading();
    // The time check stands first because it also moves the mark and may call onLostInternetSoFar;
    // behind Ignored it would be skipped for ignored codes. When it returns true, its handler
    // takes the place of the popup.
    if (!CheckLostInternetSoFar() && !Ignored(code))
        LPopup::OpenPopup("NOTIFICATION", "50_PopupContents/SYS_UNSTABLE_CONNECTION", true);
    RaiseWebServiceResponse(code, NimbWebServiceStatus::INTERNET_ERROR, "", "");
}

void NimbWebServiceController::SetLastTimeInternetError() {
    lastTimeInternetError = world_.Get<IWallClock>().Now();
}

// Measures from the stored mark to this error. The first error only sets the mark; one more than
// kLostInternetSeconds later calls the handler and sets the mark anew, so the next call needs
// another full span. Errors in between leave the mark alone.
bool NimbWebServiceController::CheckLostInternetSoFar() {
    const DateTime now = world_.Get<IWallClock>().Now();
    if (!lastTimeInternetError) {
        lastTimeInternetError = now;
        return false;
    }
    if (now.SecondsSince(*lastTimeInternetError) > kLostInternetSeconds) {
        lastTimeInternetError = now;
        if (onLostInternetSoFar) onLostInternetSoFar();
        return true;
    }
    return false;
}

void NimbWebServiceController::RaiseWebServiceResponse(const std::string& code, NimbWebServiceStatus status,
                                                       const std::string& data, const std::string& baseData) {
    // A listener may add or remove listeners while the event runs.
    const auto listeners = listeners_;
    // As the loop walks the copy, a listener removed during the event is still called this time,
    // and one added has to wait for the next.
    for (const auto& [id, fn] : listeners)
        if (fn) fn(code, status, data, baseData);
}

bool NimbWebServiceController::Ignored(const std::string& code) const {
    return std::find(ignoreCodes.begin(), ignoreCodes.end(), code) != ignoreCodes.end();
}

void NimbWebServiceController::HideLoading() {
    if (NimbLayerController* lc = NimbLayerController::Instance()) lc->HideLoading();
}

}  // namespace zavrik
