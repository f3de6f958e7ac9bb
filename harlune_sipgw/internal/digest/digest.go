// Package digest answers and checks HTTP digest challenges (RFC 2617 / RFC 7616, MD5, qop=auth) as SIP
// uses them in WWW-Authenticate / Authorization and their proxy twins.
package digest

import (
	"crypto/hmac"
	"crypto/md5"
	"crypto/rand"
	"crypto/sha256"
	"crypto/subtle"
	"encoding/base64"
	"encoding/binary"
	"encoding/hex"
	"errors"
	"fmt"
	"strings"
	"time"
)

// Challenge is a parsed WWW-Authenticate or Proxy-Authenticate value.
type Challenge struct {
	Realm     string
	Nonce     string
	Opaque    string
	Algorithm string // "MD5" (default) or "MD5-sess"
	QOP       []string
	Stale     bool
}

// ParseChallenge reads `Digest realm="...", nonce="...", qop="auth,auth-int", ...`.
func ParseChallenge(v string) (Challenge, error) {
	var c Challenge
	params, err := parseParams(v)
	if err != nil {
		return c, err
	}
	c.Realm, c.Nonce, c.Opaque = params["realm"], params["nonce"], params["opaque"]
	c.Algorithm = params["algorithm"]
	if c.Algorithm == "" {
		c.Algorithm = "MD5"
	}
	if !strings.EqualFold(c.Algorithm, "MD5") && !strings.EqualFold(c.Algorithm, "MD5-sess") {
		return c, fmt.Errorf("unsupported digest algorithm %q", c.Algorithm)
	}
	for _, q := range strings.Split(params["qop"], ",") {
		if q = strings.TrimSpace(q); q != "" {
			c.QOP = append(c.QOP, strings.ToLower(q))
		}
	}
	c.Stale = strings.EqualFold(params["stale"], "true")
	if c.Nonce == "" {
		return c, errors.New("digest challenge without a nonce")
	}
	return c, nil
}

// Credentials is a parsed Authorization or Proxy-Authorization value.
type Credentials struct {
	Username  string
	Realm     string
	Nonce     string
	URI       string
	Response  string
	Algorithm string
	CNonce    string
	Opaque    string
	QOP       string
	NC        string
}

// ParseCredentials reads `Digest username="...", ...`.
func ParseCredentials(v string) (Credentials, error) {
	var c Credentials
	p, err := parseParams(v)
	if err != nil {
		return c, err
	}
	c = Credentials{Username: p["username"], Realm: p["realm"], Nonce: p["nonce"], URI: p["uri"], Response: p["response"],
		Algorithm: p["algorithm"], CNonce: p["cnonce"], Opaque: p["opaque"], QOP: p["qop"], NC: p["nc"]}
	if c.Username == "" || c.Nonce == "" || c.Response == "" || c.URI == "" {
		return c, errors.New("incomplete digest credentials")
	}
	return c, nil
}

// Client answers challenges for one user; it keeps the nonce count per nonce.
type Client struct {
	Username string
	Password string
	nc       int
	nonce    string
}

// Authorize computes the header value answering c for a request with method and uri.
func (cl *Client) Authorize(c Challenge, method, uri string) string {
	if c.Nonce != cl.nonce {
		cl.nonce, cl.nc = c.Nonce, 0
	}
	cl.nc++
	cr := Credentials{Username: cl.Username, Realm: c.Realm, Nonce: c.Nonce, URI: uri, Algorithm: c.Algorithm, Opaque: c.Opaque}
	if hasAuth(c.QOP) {
		cr.QOP, cr.NC, cr.CNonce = "auth", fmt.Sprintf("%08x", cl.nc), randomHex(8)
	}
	cr.Response = response(cr, cl.Password, method)
	return cr.String()
}

func hasAuth(qops []string) bool {
	for _, q := range qops {
		if q == "auth" {
			return true
		}
	}
	return false
}

// String writes the credentials as a header value.
func (c Credentials) String() string {
	s := fmt.Sprintf(`Digest username="%s", realm="%s", nonce="%s", uri="%s", response="%s"`,
		quote(c.Username), quote(c.Realm), quote(c.Nonce), quote(c.URI), c.Response)
	if c.Algorithm != "" {
		s += ", algorithm=" + c.Algorithm
	}
	if c.Opaque != "" {
		s += fmt.Sprintf(`, opaque="%s"`, quote(c.Opaque))
	}
	if c.QOP != "" {
		s += fmt.Sprintf(`, qop=%s, nc=%s, cnonce="%s"`, c.QOP, c.NC, quote(c.CNonce))
	}
	return s
}

func quote(s string) string { return strings.NewReplacer(`\`, `\\`, `"`, `\"`).Replace(s) }

// response is the request digest of RFC 2617 section 3.2.2.1.
func response(c Credentials, password, method string) string {
	ha1 := md5hex(c.Username + ":" + c.Realm + ":" + password)
	if strings.EqualFold(c.Algorithm, "MD5-sess") {
		ha1 = md5hex(ha1 + ":" + c.Nonce + ":" + c.CNonce)
	}
	ha2 := md5hex(method + ":" + c.URI)
	if c.QOP == "auth" {
		return md5hex(ha1 + ":" + c.Nonce + ":" + c.NC + ":" + c.CNonce + ":auth:" + ha2)
	}
	return md5hex(ha1 + ":" + c.Nonce + ":" + ha2)
}

func md5hex(s string) string {
	sum := md5.Sum([]byte(s))
	return hex.EncodeToString(sum[:])
}

func randomHex(n int) string {
	b := make([]byte, n)
	if _, err := rand.Read(b); err != nil {
		panic("no random source: " + err.Error())
	}
	return hex.EncodeToString(b)
}

// parseParams reads the comma-separated name=value list after the "Digest" scheme.
func parseParams(v string) (map[string]string, error) {
	v = strings.TrimSpace(v)
	scheme, rest, _ := strings.Cut(v, " ")
	if !strings.EqualFold(scheme, "Digest") {
		return nil, errors.New("not a digest header")
	}
	out := map[string]string{}
	i := 0
	for i < len(rest) {
		for i < len(rest) && (rest[i] == ' ' || rest[i] == ',' || rest[i] == '\t') {
			i++
		}
		if i >= len(rest) {
			break
		}
		eq := strings.IndexByte(rest[i:], '=')
		if eq < 0 {
			return nil, errors.New("bad digest parameter")
		}
		name := strings.ToLower(strings.TrimSpace(rest[i : i+eq]))
		i += eq + 1
		for i < len(rest) && rest[i] == ' ' {
			i++
		}
		var val strings.Builder
		if i < len(rest) && rest[i] == '"' {
			i++
			closed := false
			for i < len(rest) {
				ch := rest[i]
				if ch == '\\' && i+1 < len(rest) {
					val.WriteByte(rest[i+1])
					i += 2
					continue
				}
				i++
				if ch == '"' {
					closed = true
					break
				}
				val.WriteByte(ch)
			}
			if !closed {
				return nil, errors.New("unclosed quote in digest header")
			}
		} else {
			end := strings.IndexByte(rest[i:], ',')
			if end < 0 {
				end = len(rest) - i
			}
			val.WriteString(strings.TrimSpace(rest[i : i+end]))
			i += end
		}
		if _, dup := out[name]; dup {
			return nil, errors.New("repeated digest parameter " + name)
		}
		out[name] = val.String()
	}
	return out, nil
}

// Server issues challenges and checks answers. Nonces carry their time and an HMAC under a per-process
// secret, so they need no table and expire on their own; a nonce past its life is answered with stale=true.
type Server struct {
	Realm  string
	secret []byte
	life   time.Duration
	now    func() time.Time
}

// NewServer makes a checker for a realm with nonces valid for life.
func NewServer(realm string, life time.Duration) *Server {
	return &Server{Realm: realm, secret: []byte(randomHex(32)), life: life, now: time.Now}
}

// SetClock replaces the clock (tests).
func (s *Server) SetClock(now func() time.Time) { s.now = now }

// Challenge is the WWW-Authenticate value for a new challenge.
func (s *Server) Challenge(stale bool) string {
	v := fmt.Sprintf(`Digest realm="%s", nonce="%s", algorithm=MD5, qop="auth"`, quote(s.Realm), s.nonce(s.now()))
	if stale {
		v += ", stale=true"
	}
	return v
}

func (s *Server) nonce(at time.Time) string {
	b := make([]byte, 8, 8+16)
	binary.BigEndian.PutUint64(b, uint64(at.UnixNano()))
	mac := hmac.New(sha256.New, s.secret)
	mac.Write(b)
	b = append(b, mac.Sum(nil)[:16]...)
	return base64.RawURLEncoding.EncodeToString(b)
}

// Result of a check.
type Result int

const (
	Denied Result = iota // wrong user, password or a forged nonce
	Stale                // right password, old nonce: challenge again with stale=true
	Accepted
)

// Check verifies an Authorization value for a request with method, against the one user and password that
// may sign in. Every comparison takes the same time whatever the input.
func (s *Server) Check(header, method, user, password string) Result {
	c, err := ParseCredentials(header)
	if err != nil || c.Realm != s.Realm {
		return Denied
	}
	if c.QOP != "" && (c.QOP != "auth" || c.NC == "" || c.CNonce == "") {
		return Denied
	}
	if c.Algorithm != "" && !strings.EqualFold(c.Algorithm, "MD5") && !strings.EqualFold(c.Algorithm, "MD5-sess") {
		return Denied
	}
	issued, ok := s.nonceTime(c.Nonce)
	if !ok {
		return Denied
	}
	want := response(c, password, method)
	userOK := subtle.ConstantTimeCompare([]byte(c.Username), []byte(user)) == 1
	respOK := subtle.ConstantTimeCompare([]byte(strings.ToLower(c.Response)), []byte(want)) == 1
	if !userOK || !respOK {
		return Denied
	}
	if s.now().Sub(issued) > s.life {
		return Stale
	}
	return Accepted
}

func (s *Server) nonceTime(n string) (time.Time, bool) {
	b, err := base64.RawURLEncoding.DecodeString(n)
	if err != nil || len(b) != 24 {
		return time.Time{}, false
	}
	mac := hmac.New(sha256.New, s.secret)
	mac.Write(b[:8])
	if !hmac.Equal(mac.Sum(nil)[:16], b[8:]) {
		return time.Time{}, false
	}
	return time.Unix(0, int64(binary.BigEndian.Uint64(b[:8]))), true
}
