package digest

import (
	"crypto/hmac"
	"crypto/sha256"
	"crypto/subtle"
	"encoding/base64"
	"encoding/binary"
	"fmt"
	"strings"
	"time"
)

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
