#pragma once
// The client of the game server's JSON web API: named endpoints from an API list, GET and POST with
// an authorization token, the reply classified into a small status set, error popups, and one
// response event that listeners filter by request code. One per world:
//
//   auto& ws = NimbWebServiceController::Instance();
//   int id = ws.AddListener([](const std::string& code, NimbWebServiceStatus s, const std::string& data,
//                              const std::string& raw) { if (code == "login") ... });
//   ws.SendGetRequest("profile", "?id=7", true);
//
// Every request ends in exactly one response event. A request whose reply arrived (of any status)
// is classified from its body; one without a reply (refused, timed out, no host) is a network error:
// the unstable-connection popup, or `onLostInternetSoFar` once errors have gone on for more than
// 300 s. With no `domain` (the configuration names no web service) the controller is off: nothing is
// sent and every request answers INTERNET_ERROR at once, without a popup.
//
// The token travels only in the "Authorization" header. The log names each request's code and the
// size of its reply, never the token or the reply's text (a reply may hand out a token).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/DateTime.h"

namespace zavrik {

class World;
class HttpRequestHandle;
struct HttpResponse;

enum class NimbWebServiceStatus : int32_t {
    OK = 1,
    ERROR = 2,
    AUTHORIZATION_EXCEPTION = 100,
    SERVER_EXCEPTION = 101,
    INTERNET_ERROR = 102,
};

// The reply envelope of requests made with `isData`.
struct NimbBaseResponseData {
    int32_t error = 0;  // 0 = success
    std::string msg;    // message for the player
    std::string data;   // the payload
    // Fields by name; a missing field keeps its default. None when the text is not such an object.
    static std::optional<NimbBaseResponseData> Parse(std::string_view text);
};

struct NimbWebServiceApiItem {
    std::string key;    // request code
    std::string value;  // endpoint path, or a whole address
};

class NimbWebServiceController {
  public:
    using Response = std::function<void(const std::string& code, NimbWebServiceStatus status,
                                        const std::string& data, const std::string& baseData)>;
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    static constexpr int32_t TIME_OUT = 16;              // request time-out, s
    static constexpr double kLostInternetSeconds = 300;  // errors this long mean the internet is gone
    // The authored API list a world's controller starts with, when the assets hold one.
    static constexpr const char* kApiListPath = "data/webservice_api";

    explicit NimbWebServiceController(World& world);
    ~NimbWebServiceController();
    NimbWebServiceController(const NimbWebServiceController&) = delete;
    NimbWebServiceController& operator=(const NimbWebServiceController&) = delete;

    // The current world's controller, made on first use with the authored API list.
    static NimbWebServiceController& Instance();
    static std::unique_ptr<NimbWebServiceController> CreateDefault(World& world);

    // Replaces `domain` (when the list names one) and the endpoints. False (logged, nothing changed)
    // when the text is not an API list.
    bool LoadApiList(std::string_view jsonData);
    void AddIgnoreCodes(std::vector<std::string> igCodes) { ignoreCodes = std::move(igCodes); }
    int AddListener(Response action);
    void RemoveListener(int id);

    // GET of the endpoint of `code` followed by `reqData`.
    void SendGetRequest(const std::string& code, const std::string& reqData, bool isData);
    // Form POST (application/x-www-form-urlencoded) of `data` to the endpoint of `code`.
    void SendPostRequest(const std::string& code, const FormFields& data, bool isData);

    void SetToken(std::string tk) { token = std::move(tk); }
    void SetPlatform(std::string pf) { platform = std::move(pf); }
    void SetLastTimeInternetError();
    void ResetLastTimeInternetError() { lastTimeInternetError.reset(); }
    // Starts the outage window at the first error; true (and `onLostInternetSoFar`) when errors have
    // lasted more than 300 s, which starts a new window.
    bool CheckLostInternetSoFar();
    void RaiseWebServiceResponse(const std::string& code, NimbWebServiceStatus status,
                                 const std::string& data, const std::string& baseData);

    // The status a reply body stands for.
    static NimbWebServiceStatus CheckError(std::string_view response);
    // The address of a request, or empty when it has none (no domain).
    std::string AddressOf(const std::string& code, std::string_view reqData = {}) const;
    // Requests sent and not answered yet.
    size_t Pending() const { return requests_.size(); }

    double timeOut = TIME_OUT;  // s; the time-out of the requests sent from now on
    std::string domain;         // prepended to endpoint paths; empty = the web service is off
    std::string token;          // the "Authorization" header when not empty
    std::string platform = "unknow";
    std::unordered_map<std::string, std::string> apiLists;
    std::optional<DateTime> lastTimeInternetError;  // none = no outage going on
    std::function<void()> onLostInternetSoFar;
    std::function<void()> onLogout;
    std::vector<std::string> ignoreCodes;

  private:
    void Send(const std::string& code, std::string address, std::optional<std::string> formBody, bool isData);
    void OnDone(int id, const std::string& code, bool isData, const HttpResponse& response);
    void HandleResponse(const std::string& code, const HttpResponse& response, bool isData);
    void HandleNetworkError(const std::string& code);
    bool Ignored(const std::string& code) const;
    static void HideLoading();

    World& world_;
    std::map<int, Response> listeners_;
    int nextListener_ = 1;
    std::map<int, std::unique_ptr<HttpRequestHandle>> requests_;
    int nextRequest_ = 1;
};

}  // namespace zavrik
