// Package store keeps the gateway's accounts in one file encrypted with AES-256-GCM.
package store

import (
	"bytes"
	"crypto/aes"
	"crypto/cipher"
	"crypto/rand"
	"encoding/json"
	"errors"
	"fmt"
	"os"
	"path/filepath"
	"sync"

	"harlune/sipgw/internal/account"
)

// magic starts every store file; it is also the additional data of the seal, so a file of another format
// or version does not open.
var magic = []byte("HLSIPGW1")

// Store reads and writes the file.
type Store struct {
	path string
	aead cipher.AEAD
	mu   sync.Mutex
}

// New prepares a store for path with a 32-byte key.
func New(path string, key []byte) (*Store, error) {
	if len(key) != 32 {
		return nil, errors.New("the store key must be 32 bytes")
	}
	block, err := aes.NewCipher(key)
	if err != nil {
		return nil, err
	}
	aead, err := cipher.NewGCM(block)
	if err != nil {
		return nil, err
	}
	return &Store{path: path, aead: aead}, nil
}

// ErrUnreadable means the file exists but cannot be opened with this key (another key, damage).
var ErrUnreadable = errors.New("the account store cannot be read with this key")

// Load reads every account; a missing file is an empty store.
func (s *Store) Load() ([]account.Account, error) {
	s.mu.Lock()
	defer s.mu.Unlock()
	data, err := os.ReadFile(s.path)
	if errors.Is(err, os.ErrNotExist) {
		return nil, nil
	}
	if err != nil {
		return nil, err
	}
	ns := s.aead.NonceSize()
	if len(data) < len(magic)+ns || !bytes.Equal(data[:len(magic)], magic) {
		return nil, ErrUnreadable
	}
	nonce := data[len(magic) : len(magic)+ns]
	plain, err := s.aead.Open(nil, nonce, data[len(magic)+ns:], magic)
	if err != nil {
		return nil, ErrUnreadable
	}
	var accounts []account.Account
	if err := json.Unmarshal(plain, &accounts); err != nil {
		return nil, ErrUnreadable
	}
	return accounts, nil
}

// Save replaces the file with the accounts: written to a temporary file beside it (owner-only), synced,
// then renamed over it, so a crash leaves either the old or the new store, never half of one.
func (s *Store) Save(accounts []account.Account) error {
	s.mu.Lock()
	defer s.mu.Unlock()
	if accounts == nil {
		accounts = []account.Account{}
	}
	plain, err := json.Marshal(accounts)
	if err != nil {
		return err
	}
	nonce := make([]byte, s.aead.NonceSize())
	if _, err := rand.Read(nonce); err != nil {
		return err
	}
	out := append(append(append([]byte{}, magic...), nonce...), s.aead.Seal(nil, nonce, plain, magic)...)
	dir := filepath.Dir(s.path)
	if err := os.MkdirAll(dir, 0o700); err != nil {
		return err
	}
	tmp, err := os.CreateTemp(dir, "."+filepath.Base(s.path)+".*")
	if err != nil {
		return err
	}
	defer os.Remove(tmp.Name()) // no-op after the rename
	if err := tmp.Chmod(0o600); err != nil {
		tmp.Close()
		return err
	}
	if _, err := tmp.Write(out); err != nil {
		tmp.Close()
		return err
	}
	if err := tmp.Sync(); err != nil {
		tmp.Close()
		return err
	}
	if err := tmp.Close(); err != nil {
		return err
	}
	if err := os.Rename(tmp.Name(), s.path); err != nil {
		return err
	}
	if d, err := os.Open(dir); err == nil {
		_ = d.Sync()
		d.Close()
	}
	return nil
}

// SetAside renames an unreadable file out of the way (kept, not deleted) so a fresh store can start.
func (s *Store) SetAside() (string, error) {
	s.mu.Lock()
	defer s.mu.Unlock()
	for i := 1; i < 1000; i++ {
		aside := fmt.Sprintf("%s.unreadable-%d", s.path, i)
		if _, err := os.Stat(aside); errors.Is(err, os.ErrNotExist) {
			return aside, os.Rename(s.path, aside)
		}
	}
	return "", errors.New("too many unreadable account stores set aside")
}
