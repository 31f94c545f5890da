// Runs the openssl command with argument vectors (no shell) to make the test certificates.
#include "service/test_ca.h"

#include <fstream>
#include <vector>

#include "platform/win/helper_process.h"

namespace cloud_test {

namespace {

// Makes throwaway certificates by running openssl step by step, each run reading files that
// earlier ones wrote: a key, the self-signed authority made from it, then the server's key, its
// request and the certificate the authority signs. The runs are joined with &&, so the first one
// that does not exit with 0 stops the rest. Paths travel as separate arguments, so a folder name
// with spaces needs no quoting.
bool RunOpenssl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "openssl");
    return win::testing_support::RunProgram(std::move(arguments)) == 0;
}

bool MakeAuthority(const std::string& key, const std::string& cert, const std::string& name) {
    return RunOpenssl({"ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", key}) &&
           RunOpenssl({"req", "-x509", "-new", "-key", key, "-sha256", "-days", "2", "-subj",
                       "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                       "keyUsage=critical,keyCertSign,cRLSign", "-out", cert});
}

}  // namespace

// Fills `out` before anything runs, so the three paths are set even when the result is false.
bool MakeTestCa(const std::string& folder, TestCa& out) {
    out.caFile = folder + "/ca.pem";
    out.certFile = folder + "/server.pem";
    out.keyFile = folder + "/server.key";
    const std::string caKey = folder + "/ca.key";
    const std::string request = folder + "/server.csr";
    const std::string extensions = folder + "/server.ext";
    {
        // The block closes the stream, so the text is on disk before the x509 run reads it through
        // -extfile.
        std::ofstream ext(extensions);
        ext << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
               "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n";
        if (!ext)
            return false;
    }
    return MakeAuthority(caKey, out.caFile, "Velmo loopback test CA") &&
           RunOpenssl(
               {"ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", out.keyFile}) &&
           RunOpenssl(
               {"req", "-new", "-key", out.keyFile, "-subj", "/CN=127.0.0.1", "-out", request}) &&
           RunOpenssl({"x509", "-req", "-in", request, "-CA", out.caFile, "-CAkey", caKey,
                       "-CAcreateserial", "-days", "2", "-sha256", "-extfile", extensions, "-out",
                       out.certFile});
}

// A `name` of "ca" would overwrite the ca.key and ca.pem of MakeTestCa in the same folder.
std::string MakeStrangerCa(const std::string& folder, const std::string& name) {
    const std::string cert = folder + "/" + name + ".pem";
    return MakeAuthority(folder + "/" + name + ".key", cert, "Stranger " + name) ? cert
                                                                                 : std::string();
}

}  // namespace cloud_test
