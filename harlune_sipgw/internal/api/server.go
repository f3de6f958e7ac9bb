// Package api serves the gateway's control API on loopback: a health check and the accounts, behind a
// bearer token.
package api

import (
	"context"
	"crypto/sha256"
	"crypto/subtle"
	"encoding/json"
	"errors"
	"io"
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

func (s *Server) view(a account.Account) account.View {
	st, ok := s.Registrar.Status(a.ID)
	if !ok {
		st = account.Status{State: account.Registering}
	}
	return account.NewView(a, st)
}

func (s *Server) list(w http.ResponseWriter) {
	views := []account.View{}
	for _, a := range s.Registrar.Accounts() {
		views = append(views, s.view(a))
	}
	reply(w, http.StatusOK, map[string]any{"accounts": views})
}

func (s *Server) put(w http.ResponseWriter, r *http.Request, id string) {
	body, err := io.ReadAll(http.MaxBytesReader(w, r.Body, MaxBody))
	if err != nil {
		var tooLarge *http.MaxBytesError
		if errors.As(err, &tooLarge) {
			fail(w, http.StatusRequestEntityTooLarge, "the body is too large")
			return
		}
		fail(w, http.StatusBadRequest, "the body could not be read")
		return
	}
	settings, err := account.Decode(body)
	if err != nil {
		fail(w, http.StatusBadRequest, err.Error())
		return
	}
	a := account.Account{ID: id, Settings: settings}
	s.writes.Lock()
	defer s.writes.Unlock()
	next := replaced(s.Registrar.Accounts(), a)
	if err := s.Store.Save(next); err != nil {
		s.Logger.Printf("saving the accounts failed: %v", err)
		fail(w, http.StatusInternalServerError, "Couldn’t save the account on this computer")
		return
	}
	s.Registrar.Apply(a)
	reply(w, http.StatusOK, s.view(a))
}

func replaced(list []account.Account, a account.Account) []account.Account {
	out := make([]account.Account, 0, len(list)+1)
	for _, old := range list {
		if old.ID != a.ID {
			out = append(out, old)
		}
	}
	return append(out, a)
}

func (s *Server) remove(w http.ResponseWriter, id string) {
	s.writes.Lock()
	defer s.writes.Unlock()
	if _, ok := s.Registrar.Lookup(id); !ok {
		fail(w, http.StatusNotFound, "no such account")
		return
	}
	var next []account.Account
	for _, a := range s.Registrar.Accounts() {
		if a.ID != id {
			next = append(next, a)
		}
	}
	if err := s.Store.Save(next); err != nil {
		s.Logger.Printf("saving the accounts failed: %v", err)
		fail(w, http.StatusInternalServerError, "Couldn’t save the accounts on this computer")
		return
	}
	s.Registrar.Remove(id)
	reply(w, http.StatusOK, map[string]any{"id": id, "deleted": true})
}

func (s *Server) test(w http.ResponseWriter, r *http.Request, id string) {
	a, ok := s.Registrar.Lookup(id)
	if !ok {
		fail(w, http.StatusNotFound, "no such account")
		return
	}
	ctx, cancel := context.WithTimeout(r.Context(), s.TestTimeout)
	defer cancel()
	ok, result := s.Registrar.Test(ctx, a)
	reply(w, http.StatusOK, map[string]any{"ok": ok, "result": result})
}
