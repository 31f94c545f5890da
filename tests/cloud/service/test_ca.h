// A certificate authority and a loopback server certificate made on the spot with the openssl
// command (elliptic-curve keys, valid for two days), for the loopback service and its clients.
#pragma once

#include <string>

namespace cloud_test {

struct TestCa {
    std::string caFile;    // the authority's certificate, for VELMO_CA_FILE
    std::string certFile;  // the server's certificate (127.0.0.1 and localhost)
    std::string keyFile;   // the server's key
};

// Writes ca.pem, server.pem and server.key (and their by-products) into `folder`; false when
// the openssl command failed.
bool MakeTestCa(const std::string& folder, TestCa& out);

// Writes only another authority's certificate (`name`.pem) into `folder`: one that signed
// nothing of the server's. Empty when the openssl command failed.
std::string MakeStrangerCa(const std::string& folder, const std::string& name);

}  // namespace cloud_test
