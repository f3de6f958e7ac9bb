// Package api serves the gateway's control API on loopback: a health check and the accounts, behind a
// bearer token.
package api

import (
	"crypto/sha256"
	"crypto/subtle"
	"encoding/json"
	"log"
	"net/http"
	"strings"
	"sync"
	"time"

	"harlune/sipgw/internal/account"
	"harlune/sipgw/internal/metrics"
	"harlune/sipgw/internal/registrar"
	"harlune/sipgw/internal/store"
)

// MaxBody bounds a request body; account settings are a few hundred bytes.
const MaxBody = 64 << 10

// Server holds what the control API acts on.
type Server struct {
	Token       string
	Store       *store.Store
	Registrar   *registrar.Registrar
	Logger      *log.Logger
	TestTimeout time.Duration // a sign-in test's limit, below the engine's 40 s

	// writes serialises changes so the stored file always matches the running accounts.
	writes sync.Mutex
}

// HTTPServer wraps the handler with the limits a loopback control server needs.
func (s *Server) HTTPServer() *http.Server {
	return &http.Server{Handler: s.Handler(), ReadHeaderTimeout: 5 * time.Second, ReadTimeout: 30 * time.Second,
		WriteTimeout: s.TestTimeout + 15*time.Second, IdleTimeout: 60 * time.Second, MaxHeaderBytes: 16 << 10}
}

// Handler routes the API.
func (s *Server) Handler() http.Handler {
	return http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		if r.URL.Path == "/healthz" {
			if r.Method != http.MethodGet {
				fail(w, http.StatusMethodNotAllowed, "use GET")
				return
			}
			reply(w, http.StatusOK, map[string]any{"ok": true})
			return
		}
		if !s.authorized(r) {
			metrics.APIUnauthorized.Inc()
			w.Header().Set("WWW-Authenticate", "Bearer")
			fail(w, http.StatusUnauthorized, "missing or wrong control token")
			return
		}
		s.route(w, r)
	})
}

// authorized compares the bearer token in constant time (hashes first, so the length does not show).
func (s *Server) authorized(r *http.Request) bool {
	h := r.Header.Get("Authorization")
	if len(h) < 7 || !strings.EqualFold(h[:7], "Bearer ") {
		return false
	}
	got, want := sha256.Sum256([]byte(strings.TrimSpace(h[7:]))), sha256.Sum256([]byte(s.Token))
	return subtle.ConstantTimeCompare(got[:], want[:]) == 1 && s.Token != ""
}

func (s *Server) route(w http.ResponseWriter, r *http.Request) {
	path := r.URL.EscapedPath()
	switch {
	case path == "/v1/metrics":
		if r.Method != http.MethodGet {
			fail(w, http.StatusMethodNotAllowed, "use GET")
			return
		}
		w.Header().Set("Content-Type", "text/plain; version=0.0.4")
		_ = metrics.Write(w)
	case path == "/v1/accounts":
		if r.Method != http.MethodGet {
			fail(w, http.StatusMethodNotAllowed, "use GET")
			return
		}
		s.list(w)
	case strings.HasPrefix(path, "/v1/accounts/"):
		rest := strings.TrimPrefix(path, "/v1/accounts/")
		id, action, _ := strings.Cut(rest, "/")
		if !account.ValidID(id) {
			fail(w, http.StatusBadRequest, "an account id is letters, digits, '.', '_' or '-', at most 64")
			return
		}
		switch {
		case action == "" && r.Method == http.MethodPut:
			s.put(w, r, id)
		case action == "" && r.Method == http.MethodDelete:
			s.remove(w, id)
		case action == "test" && r.Method == http.MethodPost:
			s.test(w, r, id)
		case action == "" || action == "test":
			fail(w, http.StatusMethodNotAllowed, "method not allowed here")
		default:
			fail(w, http.StatusNotFound, "no such route")
		}
	default:
		fail(w, http.StatusNotFound, "no such route")
	}
}

func reply(w http.ResponseWriter, status int, v any) {
	w.Header().Set("Content-Type", "application/json")
	w.WriteHeader(status)
	_ = json.NewEncoder(w).Encode(v)
}

func fail(w http.ResponseWriter, status int, text string) {
	reply(w, status, map[string]string{"error": text})
}
