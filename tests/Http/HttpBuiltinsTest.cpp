#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../BufferBuiltins/BuiltinCalls.h"
#include "../IO/SandboxFixture.h"
#include "Files/Function/Function_Buffer.h"
#include "Files/Function/Function_Http.h"
#include "HttpStub.h"
#include "Files/Networking/Networking_Http.h"

namespace {

class HttpBuiltins : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        g_fSuppressErrors = 0;
        g_httpConnectTimeout = 60000;
    }
    void TearDown() override {
        Wait(0);
        FreeAllBuffers();
        SandboxFixture::TearDown();
    }

    // Runs the async stage until `count` events arrived (5 s at most).
    static std::vector<AsyncEvent> Wait(size_t count) {
        std::vector<AsyncEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            for (AsyncEvent& event : RunAsyncOnce()) events.push_back(std::move(event));
            if (events.size() >= count && (count > 0 || g_pHttpHead == nullptr)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events;
    }

    static int32_t MapIndex(const AsyncEvent& event, const char* key) { return std::stoi(event[key]); }

    HttpStub stub;
};

TEST_F(HttpBuiltins, OnlyLowerCaseHttpSchemesStartRequests) {
    for (const char* url : {"HTTP://127.0.0.1/echo", "ftp://127.0.0.1/", "127.0.0.1/echo", "file:///etc/hostname"}) {
        EXPECT_EQ(CallReal(F_HttpGet, {Str(url)}), -1.0) << url;
        EXPECT_EQ(g_pHttpHead, nullptr) << url << " leaves no request behind";
    }
}

TEST_F(HttpBuiltins, ConnectTimeoutIsKeptInRange) {
    struct Case {
        double set;
        double stored;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {1e7, 600000}, {1500, 1500}};
    for (const Case& c : cases) {
        Call(F_HttpSetConnectTimeout, {Real(c.set)});
        RValue value = Invoke(F_HttpGetConnectTimeout, {});
        EXPECT_EQ(value.Kind(), VALUE_INT32);
        EXPECT_EQ(value.v32, c.stored) << c.set;
    }
    EXPECT_EQ(HTTPRequestHandler::TimeoutSeconds(1500), 2);
    EXPECT_EQ(HTTPRequestHandler::TimeoutSeconds(1000), 1);
    EXPECT_EQ(HTTPRequestHandler::TimeoutSeconds(0), 0);
}

TEST_F(HttpBuiltins, GetReportsBodyStatusHeadersAndTheFinalUrl) {
    const double id = CallReal(F_HttpGet, {Str(stub.Url("/redirect").c_str())});
    ASSERT_GE(id, 0);
    std::vector<AsyncEvent> events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    const AsyncEvent& done = events.back();
    EXPECT_EQ(done.number, ASYNC_EVENT_HTTP);
    EXPECT_EQ(done["id"], std::to_string(int(id)));
    EXPECT_EQ(done["status"], "0");
    EXPECT_EQ(done["http_status"], "200");
    EXPECT_EQ(done["result"], "GET ");
    EXPECT_EQ(done["url"], stub.Url("/echo"));
    EXPECT_NE(done["response_headers"], "-1");

    CallReal(F_HttpGet, {Str(stub.Url("/status/404").c_str())});
    events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "0") << "an answered request succeeds whatever its code";
    EXPECT_EQ(events[0]["http_status"], "404");
}

TEST_F(HttpBuiltins, RefusedConnectionFailsWithTheErrorText) {
    std::string closed;
    {
        HttpStub gone;
        closed = gone.Url("/echo");
    }
    CallReal(F_HttpPostString, {Str(closed.c_str()), Str("a=1")});
    const std::vector<AsyncEvent> events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "-1");
    EXPECT_NE(events[0]["result"].find("onnect"), std::string::npos) << events[0]["result"];
}

TEST_F(HttpBuiltins, ExactContentLengthLineIsRewrittenToTheSmallerLength) {
    const int body = CallBuffer(F_BUFFER_Create, {Real(10), Real(buffer_fixed), Real(1)});
    IBuffer* buffer = GetIBuffer(body);
    memcpy(buffer->m_pData, "0123456789", 10);
    buffer->m_UsedSize = 10;
    const int32_t headers = CreateDsMap(1, "Content-Length", 0.0, "50");
    CallReal(F_HttpRequest, {Str(stub.Url("/echo").c_str()), Str("PUT"), Real(headers), BufferRef(body)});
    std::vector<AsyncEvent> events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["result"], "PUT 0123456789");
    EXPECT_NE(stub.LastHead().find("\r\nContent-Length: 10"), std::string::npos) << stub.LastHead();
    DestroyDsMap(headers, true);

    const int32_t lower = CreateDsMap(1, "content-length", 0.0, "5");
    CallReal(F_HttpRequest, {Str(stub.Url("/echo").c_str()), Str("POST"), Real(lower), BufferRef(body)});
    events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(stub.LastBody(), "01234");
    EXPECT_NE(stub.LastHead().find("\r\ncontent-length: 5"), std::string::npos) << stub.LastHead();
    DestroyDsMap(lower, true);
}

TEST_F(HttpBuiltins, EmptyGrowBufferReceivesTheReplyAndIsHeldUntilTheEvent) {
    const int target = CallBuffer(F_BUFFER_Create, {Real(0), Real(buffer_grow), Real(1)});
    const double id = CallReal(F_HttpRequest, {Str(stub.Url("/echo").c_str()), Str("GET"), Real(-1), BufferRef(target)});
    ASSERT_GE(id, 0);
    EXPECT_EQ(RaisedMessage([=] { Call(F_BUFFER_Delete, {BufferRef(target)}); }),
              "Cannot delete buffer, it's in use by 1 others");
    const std::vector<AsyncEvent> events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["result"], "4") << "the buffer's position after the reply";
    IBuffer* buffer = GetIBuffer(target);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->m_pData), 4), "GET ");
    Call(F_BUFFER_Delete, {BufferRef(target)});
    EXPECT_EQ(GetIBuffer(target), nullptr);
}

TEST_F(HttpBuiltins, GetFileReplacesTheFileOnlyOnSuccess) {
    WriteText(m_save + "dl/page.txt", "good");
    CallReal(F_HttpGetFile, {Str(stub.Url("/status/500").c_str()), Str("dl/page.txt")});
    std::vector<AsyncEvent> events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "-1");
    EXPECT_EQ(ReadText(m_save + "dl/page.txt"), "good") << "an error page never replaces the file";

    CallReal(F_HttpGetFile, {Str(stub.Url("/echo").c_str()), Str("dl/page.txt")});
    events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "0");
    EXPECT_EQ(events[0]["result"], m_save + "dl/page.txt");
    EXPECT_EQ(ReadText(m_save + "dl/page.txt"), "GET ");
}

}  // namespace

#include "TlsStub.h"

namespace {

const char kSecureReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure";

TEST_F(HttpBuiltins, CertificatesAreVerified) {
    const std::string certificate = m_root + "/stub.pem";
    TlsStub tls(certificate, kSecureReply);
    CallReal(F_HttpGet, {Str(tls.Url().c_str())});
    std::vector<AsyncEvent> events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "-1") << "a certificate from an unknown authority is refused";

    HTTPRequestHandler::getInstance()->SetExtraCAFile(certificate.c_str());
    CallReal(F_HttpGet, {Str(tls.Url().c_str())});
    events = Wait(1);
    HTTPRequestHandler::getInstance()->SetExtraCAFile(nullptr);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "0") << events[0]["result"];
    EXPECT_EQ(events[0]["result"], "secure");
}

TEST_F(HttpBuiltins, HttpsNeverFollowsARedirectToHttp) {
    const std::string certificate = m_root + "/stub.pem";
    TlsStub tls(certificate, "HTTP/1.1 302 Found\r\nLocation: " + stub.Url("/echo") +
                                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    HTTPRequestHandler::getInstance()->SetExtraCAFile(certificate.c_str());
    CallReal(F_HttpGet, {Str(tls.Url().c_str())});
    const std::vector<AsyncEvent> events = Wait(1);
    HTTPRequestHandler::getInstance()->SetExtraCAFile(nullptr);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "-1");
    EXPECT_EQ(stub.LastHead(), "") << "the plain server was never asked";
}

}  // namespace

namespace {

TEST_F(HttpBuiltins, HeaderLinesMustSplitIntoOneNameAndOneValue) {
    const int32_t headers = CreateDsMap(2, "A", 0.0, "1", "B", 0.0, "2: 3");
    CallReal(F_HttpRequest, {Str(stub.Url("/echo").c_str()), Str("GET"), Real(headers), Str("")});
    ASSERT_EQ(Wait(1).size(), 1u);
    EXPECT_NE(stub.LastHead().find("\r\nA: 1"), std::string::npos) << stub.LastHead();
    EXPECT_EQ(stub.LastHead().find("\r\nB:"), std::string::npos) << stub.LastHead();
    DestroyDsMap(headers, true);
}

TEST_F(HttpBuiltins, ResponseHeaderBlocksKeepTheFirstValueOfEachName) {
    HttpRequestRecord* record = HttpCreateRequestRecord("http://127.0.0.1/", HttpStringRequestCallback, nullptr, nullptr);
    const char body[] = "whole body";
    HTTPRequestHandler::FinishHTTPRequest(reinterpret_cast<const uint8_t*>(body), true, 201,
                                          "A: 1\r\n\r\nB: x: y\r\nno colon here\r\nA: 2\r\n", record->m_id,
                                          int(sizeof body - 1), "http://127.0.0.1/final");
    const int32_t map = HttpContextOf(record)->headersMap;
    EXPECT_EQ(MapEntries(map), (std::map<std::string, std::string>{{"A", "1"}, {"B", "x: y"}}));
    const std::vector<AsyncEvent> events = Wait(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["result"], "whole body");
    EXPECT_EQ(events[0]["http_status"], "201");
    EXPECT_EQ(events[0]["url"], "http://127.0.0.1/final");
}

}  // namespace
